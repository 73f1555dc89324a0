// Usage: node doc_transcripts_test.mjs PROGRAM_FOLDER
//
// The transcripts' checker (doc_transcripts.mjs) on small documents of its own, run with the
// program in PROGRAM_FOLDER: a checker that passes what it should refuse would let the README
// drift unseen, so each case that must fail is here beside its twin that must pass.
import assert from "node:assert/strict";
import test from "node:test";

import { markdownBlocks, roffBlocks, roffText, runBlocks } from "./doc_transcripts.mjs";

const programFolder = process.argv[2];

function checkMarkdown(text) {
  return runBlocks(markdownBlocks(text), programFolder, "test.md");
}

const oneStep = [
  "    $ bombsight",
  "    bombsight 1.0 - finds the best bombing steps for Core War",
  "",
  "    Core size: [8000]",
  "    Target size: [100]",
  "    Increment value or generator #1: 3044",
  "       Offset value or generator #2:",
  "    Hit ^C to see the best so far",
  "    3044   -> 73.647750",
  "    The best:",
  "    3044   -> 73.647750",
];

test("a command's output is compared whole, standard error with it", () => {
  const shown = "Text.\n\n    $ printf 'a\\nb\\n'; echo c >&2\n    a\n    b\n    c\n";
  assert.deepEqual(checkMarkdown(shown).failures, []);
  assert.equal(checkMarkdown(shown.replace("    b\n", "")).failures.length, 1);
  assert.equal(checkMarkdown(shown.replace("    c\n", "    c\n    d\n")).failures.length, 1);
});

test("typed answers are the input, and the prompts are printed alone", () => {
  assert.deepEqual(checkMarkdown(`A run:\n\n${oneStep.join("\n")}\n`).failures, []);
  const otherAnswer = oneStep.map((line) => line.replace(": 3044", ": 3045"));
  assert.equal(checkMarkdown(`A run:\n\n${otherAnswer.join("\n")}\n`).failures.length, 1);
});

test("a part of a dialog is found in its run, the prompts before it answered by Enter", () => {
  const part = oneStep.slice(5, 9).join("\n");
  assert.deepEqual(checkMarkdown(`Part:\n\n${part}\n    …\n`).failures, []);
  const wrong = part.replace("73.647750", "73.647751");
  assert.equal(checkMarkdown(`Part:\n\n${wrong}\n    …\n`).failures.length, 1);
  const late = oneStep.slice(6, 9).join("\n");
  assert.match(checkMarkdown(`Part:\n\n${late}\n`).failures[0], /must begin at one of the prompts/);
});

test("an elision stands for any lines, and for none", () => {
  const shown = "Lines:\n\n    $ seq 5\n    1\n    …\n    5\n";
  assert.deepEqual(checkMarkdown(shown).failures, []);
  assert.deepEqual(checkMarkdown(shown.replace("seq 5", "seq 1 4 5")).failures, []);
  assert.equal(checkMarkdown(shown.replace("seq 5", "seq 4")).failures.length, 1);
});

test("a figure of the machine stands for any of its shape, only where it is marked", () => {
  const shown = [
    "Time:",
    "",
    "    $ echo 'done in 12 s, 41% (1,425 of 4,992)'",
    "    done in 7 min, 2% (99 of 4,992)",
    "",
  ].join("\n");
  const marked = `<!-- machine figures: "7 min" "2%" "99" -->\n\n${shown.slice(7)}`;
  assert.deepEqual(checkMarkdown(marked).failures, []);
  assert.equal(checkMarkdown(shown).failures.length, 1);
  // The figures that are no machine's are still held to.
  assert.equal(checkMarkdown(marked.replace("of 4,992)'", "of 4,993)'")).failures.length, 1);
});

test("a block marked not run is not run, and must say why", () => {
  const shown = "Elsewhere:\n\n<!-- not run: needs a cluster -->\n\n    $ exit 3\n    nothing\n";
  const result = checkMarkdown(shown);
  assert.deepEqual(result.failures, []);
  assert.deepEqual(result.ran, []);
  assert.equal(result.notRun.length, 1);
  assert.equal(checkMarkdown(shown.replace(" needs a cluster", "")).failures.length, 1);
  // A note belongs to the block right after it, not to a later one.
  const later = "<!-- not run: needs a cluster -->\n\nText.\n\n    $ echo x\n    y\n";
  assert.equal(checkMarkdown(later).failures.length, 1);
});

test("blocks run in order in one folder, and other code blocks are left alone", () => {
  const shown = [
    "Write it:",
    "",
    "    $ printf 'x\\n' > file.txt",
    "",
    "Shown only:",
    "",
    "    cat file.txt",
    "",
    "```sh",
    "#!/bin/sh",
    "```",
    "",
    "    $ cat file.txt",
    "    x",
    "",
  ].join("\n");
  const result = checkMarkdown(shown);
  assert.deepEqual(result.failures, []);
  assert.equal(result.ran.length, 2);
});

test("a command a backslash continues is one command", () => {
  const shown = "Long:\n\n    $ echo one \\\n        two\n    one two\n";
  assert.deepEqual(checkMarkdown(shown).failures, []);
});

test("the man page's blocks are read as the page prints them", () => {
  assert.equal(roffText("$ printf \\(aq\\en\\(aq \\-n \\&...\\fIx\\fP"), "$ printf '\\n' -n ...x");
  assert.throws(() => roffText("\\(xx"), /unknown roff escape/);
  const page = [
    ".SH EXAMPLES",
    '.\\" not run: ten minutes',
    ".EX",
    "$ sleep 600",
    ".EE",
    ".PP",
    ".EX",
    "$ printf \\(aq%s\\en\\(aq \\-x",
    "\\-x",
    ".EE",
  ].join("\n");
  const result = runBlocks(roffBlocks(page), programFolder, "test.1");
  assert.deepEqual(result.failures, []);
  assert.equal(result.ran.length, 1);
  assert.equal(result.notRun.length, 1);
});

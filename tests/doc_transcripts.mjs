// Usage: node doc_transcripts.mjs PROGRAM_FOLDER DOCUMENT...
//
// Runs every transcript of the player's documents, the README (Markdown) and the man page (roff),
// and compares what the commands print with what the documents show under them, so that neither
// can drift from the program. A transcript is a code block (in the man page, one between .EX and
// .EE) whose first line is a command, "$ ...", or a prompt of the dialog:
//
// - A "$ " line is a command, run by sh in a folder of the document's own, with PROGRAM_FOLDER
//   first on PATH; a line that ends in a backslash goes on on the next. The lines under it, up to
//   the next command, are what it prints on standard output and standard error together, as a
//   terminal shows them.
// - A prompt followed by an answer, "Increment value or generator #1: 3044", is a player's answer
//   typed at a terminal: the answers are the command's standard input, one a line, and the
//   program, which echoes nothing, prints the prompt alone. A block that begins with a prompt is
//   a part of a dialog of `bombsight`: the prompts before it are answered by Enter, and it must be
//   found in what the program prints.
// - A line "…" (or "...") stands for any lines the document leaves out.
//
// The blocks of a document run in their order, so a file one writes is there for the next. A
// comment just before a block says what the test cannot hold the program to (in the README
// "<!-- NOTE -->", in the man page '.\" NOTE'):
//
// - "not run: WHY" for a block that needs what the test does not have (machines over ssh, a
//   batch system, ten minutes);
// - 'machine figures: "7 min" "41%"' for figures that depend on the machine or the moment: each
//   stands for any figure of its shape there (any number where it has a number, any unit of time
//   where it has one), so that the test holds the transcript to its promises only.
//
// Every other code block is left alone: a command shown without "$", an illustration, a script.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

// The dialog's prompts, as a terminal shows them with the player's answer after them.
const prompts = [
  String.raw`Core size: \[[^\]]*\]`,
  String.raw`Target size: \[[^\]]*\]`,
  String.raw`   Offset value or generator #\d+:`,
  String.raw`Increment value or generator #\d+:`,
  String.raw`\(c\)ontinue or \(q\)uit\?`,
];
const prompt = new RegExp(`^(${prompts.join("|")})(?: (.*))?$`);
// The prompts that come before the first bomber's, in the order the dialog asks them.
const opening = ["Core size: [", "Target size: [", "Increment value or generator #1:"];
const elision = /^(…|\.\.\.)$/;

// What a comment before a block says of it.
function noteOf(text, notes) {
  const said = text.trim();
  if (said.startsWith("not run:")) notes.notRun = said.slice("not run:".length).trim();
  if (said.startsWith("machine figures:")) {
    notes.machineFigures = [...said.matchAll(/"([^"]+)"/g)].map((m) => m[1]);
  }
}

// The code blocks of a Markdown text: indented by four spaces or more (in a list item too), or
// fenced; each with the line it starts on and the notes of the comments just before it.
export function markdownBlocks(text) {
  const lines = text.split("\n");
  const blocks = [];
  let notes = {};
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i];
    const comment = line.match(/^\s*<!--(.*)-->\s*$/);
    if (comment) {
      noteOf(comment[1], notes);
      continue;
    }
    if (/^\s*```/.test(line)) {
      const start = i;
      const body = [];
      for (++i; i < lines.length && !/^\s*```/.test(lines[i]); ++i) body.push(lines[i]);
      blocks.push({ line: start + 1, lines: body, notes });
      notes = {};
      continue;
    }
    if (/^ {4,}\S/.test(line) && (i === 0 || lines[i - 1].trim() === "")) {
      const start = i;
      const raw = [];
      for (; i < lines.length && (lines[i].trim() === "" || /^ {4}/.test(lines[i])); ++i) {
        raw.push(lines[i]);
      }
      --i;
      while (raw.length > 0 && raw[raw.length - 1].trim() === "") raw.pop();
      // Four spaces, or more in a list item: as far as every line of the block is indented.
      const width = Math.min(...raw.filter((l) => l.trim() !== "").map((l) => l.search(/\S/)));
      blocks.push({ line: start + 1, lines: raw.map((l) => l.slice(width)), notes });
      notes = {};
      continue;
    }
    if (line.trim() !== "") notes = {};
  }
  return blocks;
}

// A line of roff as the formatted page shows it; an escape this does not know is an error, so
// that no transcript is read other than as the page prints it.
export function roffText(line) {
  const named = { aq: "'", dq: '"', mu: "×" };
  return line.replace(/\\(\((..)|f[BIRP]|.)/g, (escape, what, name) => {
    if (name !== undefined) {
      if (named[name] === undefined) throw new Error(`unknown roff escape ${escape}`);
      return named[name];
    }
    if (what.startsWith("f")) return "";
    const single = { "-": "-", e: "\\", "&": "", " ": " ", "~": " " };
    if (single[what] === undefined) throw new Error(`unknown roff escape ${escape}`);
    return single[what];
  });
}

// The blocks between .EX and .EE of a man page, with the notes of the comments since the block
// before.
export function roffBlocks(text) {
  const lines = text.split("\n");
  const blocks = [];
  let notes = {};
  for (let i = 0; i < lines.length; ++i) {
    const comment = lines[i].match(/^\.\\"(.*)$/);
    if (comment) {
      noteOf(comment[1], notes);
    } else if (lines[i] === ".EX") {
      const start = i;
      const body = [];
      for (++i; i < lines.length && lines[i] !== ".EE"; ++i) body.push(lines[i]);
      blocks.push({ line: start + 1, lines: body, notes, roff: true });
      notes = {};
    }
  }
  return blocks;
}

// The commands of a transcript block, each with its standard input and the lines it prints; null
// for a block that is no transcript.
export function transcriptOf(block) {
  const lines = block.roff ? block.lines.map(roffText) : block.lines;
  if (lines.length === 0) return null;
  if (lines[0].startsWith("$ ")) {
    const commands = [];
    let continued = false;
    for (const line of lines) {
      const commandLine = continued || line.startsWith("$ ");
      if (continued) {
        commands[commands.length - 1].command += "\n" + line;
      } else if (commandLine) {
        commands.push({ command: line.slice(2), shown: [], whole: true });
      } else {
        commands[commands.length - 1].shown.push(line);
      }
      continued = commandLine && line.endsWith("\\");
    }
    return commands.map((c) => ({ ...c, answers: answersOf(c.shown) }));
  }
  const first = lines[0].match(prompt);
  if (!first) return null;
  const skipped = opening.findIndex((p) => first[1].startsWith(p));
  if (skipped < 0) {
    throw new Error(`a part of a dialog must begin at one of the prompts ${opening.join(", ")}`);
  }
  return [
    {
      command: "bombsight",
      shown: lines,
      whole: false,
      answers: [...Array(skipped).fill(""), ...answersOf(lines)],
    },
  ];
}

function answersOf(lines) {
  return lines.map((line) => line.match(prompt)).filter((m) => m).map((m) => m[2] ?? "");
}

function escaped(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

// A figure of the machine as a pattern: any number where it has one, any unit of time where it
// has one.
function figurePattern(figure) {
  return figure
    .split(/(\d[\d,.]*|\b(?:ms|s|min|h|days?)\b)/)
    .map((part, at) => {
      if (at % 2 === 0) return escaped(part);
      return /^\d/.test(part) ? "\\d[\\d,.]*" : "(?:ms|s|min|h|days?)";
    })
    .join("");
}

function literalPattern(text, figures) {
  if (figures.length === 0) return escaped(text);
  const longestFirst = [...figures].sort((a, b) => b.length - a.length);
  const pieces = text.split(new RegExp(`(${longestFirst.map(escaped).join("|")})`));
  return pieces.map((piece, at) => (at % 2 === 0 ? escaped(piece) : figurePattern(piece))).join("");
}

// What the program prints for the lines a transcript shows: an answered prompt is the prompt
// alone, as the program writes it, and the answer is not echoed.
export function expectedPattern(shown, { whole, machineFigures = [] }) {
  let pattern = "";
  for (const line of shown) {
    const answered = line.match(prompt);
    if (elision.test(line)) {
      pattern += "[\\s\\S]*?";
    } else if (answered) {
      pattern += literalPattern(answered[1] + " ", machineFigures);
    } else {
      pattern += literalPattern(line + "\n", machineFigures);
    }
  }
  return new RegExp(`${whole ? "^" : ""}${pattern}$`);
}

// The first line where `actual` and the shown lines part, for the message.
function firstDifference(shown, actual) {
  const printed = actual.split("\n");
  for (let i = 0; i < shown.length; ++i) {
    if (elision.test(shown[i]) || prompt.test(shown[i])) break;
    if (shown[i] !== printed[i]) {
      const [was, is] = [shown[i], printed[i]].map((line) => JSON.stringify(line));
      return `line ${i + 1}: shown ${was}, printed ${is}`;
    }
  }
  return "";
}

// Runs the transcripts of `blocks` in a new folder; returns what failed and what was run.
export function runBlocks(blocks, programFolder, where) {
  const failures = [];
  const ran = [];
  const notRun = [];
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "bombsight-transcripts-"));
  const environment = {
    ...process.env,
    PATH: `${path.resolve(programFolder)}${path.delimiter}${process.env.PATH}`,
    HOME: folder,
    LC_ALL: "C.UTF-8",
  };
  try {
    for (const block of blocks) {
      let commands;
      try {
        commands = transcriptOf(block);
      } catch (error) {
        failures.push(`${where}:${block.line}: ${error.message}`);
        continue;
      }
      if (commands === null) continue;
      if (block.notes.notRun !== undefined) {
        if (block.notes.notRun === "") {
          failures.push(`${where}:${block.line}: "not run" says no why`);
        }
        notRun.push(`${where}:${block.line}: ${block.notes.notRun}`);
        continue;
      }
      for (const { command, shown, whole, answers } of commands) {
        const run = spawnSync("sh", ["-c", `exec 2>&1\n${command}`], {
          cwd: folder,
          env: environment,
          input: answers.map((answer) => answer + "\n").join(""),
          encoding: "utf8",
          timeout: 600_000,
          maxBuffer: 64 << 20,
        });
        ran.push(`${where}:${block.line}: ${command.split("\n")[0]}`);
        const pattern = expectedPattern(shown, {
          whole,
          machineFigures: block.notes.machineFigures,
        });
        if (run.error || !pattern.test(run.stdout)) {
          const why = run.error ? String(run.error) : firstDifference(shown, run.stdout);
          failures.push(
            `${where}:${block.line}: ${command.split("\n")[0]}: not what the document shows` +
              (why ? ` (${why})` : "") +
              `\n--- printed:\n${run.stdout}--- shown:\n${shown.join("\n")}\n`,
          );
        }
      }
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  return { failures, ran, notRun };
}

export function blocksOf(file) {
  const text = fs.readFileSync(file, "utf8");
  return file.endsWith(".md") ? markdownBlocks(text) : roffBlocks(text);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [programFolder, ...documents] = process.argv.slice(2);
  let failed = 0;
  for (const document of documents) {
    const { failures, ran, notRun } = runBlocks(
      blocksOf(document),
      programFolder,
      path.basename(document),
    );
    console.log(`${document}: ${ran.length} commands run, ${notRun.length} blocks not run`);
    for (const line of notRun) console.log(`  not run: ${line}`);
    for (const failure of failures) console.error(`FAILED: ${failure}`);
    if (ran.length === 0) {
      console.error(`FAILED: ${document} shows no transcript`);
      failed += 1;
    }
    failed += failures.length;
  }
  process.exit(failed === 0 ? 0 : 1);
}

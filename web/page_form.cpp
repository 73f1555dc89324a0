#include "web/page_form.h"

#include "frontend/dialog.h"
#include "frontend/split_answer.h"
#include "web/json_text.h"
#include "web/memory_file.h"

namespace bombsight {
namespace {

using Field = FieldRefusal::Field;
using Why = FieldRefusal::Why;

// The answer that one read of the dialog takes for a field: the field and its line end, but for
// one as long as a read takes, which leaves its line end to the next read.
std::string answer_of(const std::string& field) {
  return field.size() >= longest_answer ? field : field + "\n";
}

int texts_in(const std::string& answer) {
  ExpressionText first, second, third;
  return split_answer(answer.c_str(), {&first, &second, &third});
}

// Why the console asks again for a size field, if it does.
std::optional<FieldRefusal> size_refusal(const std::string& field, Field name,
                                         const SizeQuestion& question) {
  if (field.size() > longest_answer) return FieldRefusal{name, 0, Why::too_long, ""};
  using Refusal = SizeAnswer::Refusal;
  const Refusal refusal = read_size_answer(answer_of(field), question.default_text).refusal;
  if (refusal == Refusal::none) return std::nullopt;
  const Why why = refusal == Refusal::not_a_number ? Why::not_a_number
                  : refusal == Refusal::too_small  ? Why::too_small
                                                   : Why::too_large;
  return FieldRefusal{name, 0, why, size_prompt(question)};
}

// Why the console says "Bad format" to bomber `n`'s answers, if it does: the offset is split and
// checked first.
std::optional<FieldRefusal> bomber_refusal(const PageForm& form, int n) {
  const auto at = static_cast<std::size_t>(n - 1);
  for (const Field field : {Field::offset, Field::increment}) {
    if (field == Field::offset && n == 1) continue;
    const std::string& text = field == Field::offset ? form.offsets[at] : form.increments[at];
    if (text.size() > longest_answer) return FieldRefusal{field, n, Why::too_long, ""};
    const int texts = texts_in(answer_of(text));
    if (texts != 1 && texts != 3) {
      return FieldRefusal{field, n, texts == 0 ? Why::no_text : Why::two_texts,
                          std::string(bad_format_text)};
    }
  }
  return std::nullopt;
}

bool typed(const PageForm& form, int n) {
  const auto at = static_cast<std::size_t>(n - 1);
  return (n > 1 && !form.offsets[at].empty()) || !form.increments[at].empty();
}

const char* field_name(Field field) {
  switch (field) {
    case Field::core_size:
      return "core_size";
    case Field::target_size:
      return "target_size";
    case Field::offset:
      return "offset";
    case Field::increment:
      return "increment";
  }
  return "";
}

const char* why_name(Why why) {
  switch (why) {
    case Why::not_a_number:
      return "not_a_number";
    case Why::too_small:
      return "too_small";
    case Why::too_large:
      return "too_large";
    case Why::too_long:
      return "too_long";
    case Why::no_text:
      return "no_text";
    case Why::two_texts:
      return "two_texts";
  }
  return "";
}

}  // namespace

FormReading read_form(const PageForm& form) {
  FormReading reading;
  if (auto refusal = size_refusal(form.core_size, Field::core_size, core_size_question)) {
    reading.refusals.push_back(*refusal);
  }
  if (auto refusal = size_refusal(form.target_size, Field::target_size, target_size_question)) {
    reading.refusals.push_back(*refusal);
  }
  reading.dialog = answer_of(form.core_size) + answer_of(form.target_size);
  int n = 1;
  bool offset_ends = false;  // the offset of bomber `n` ends the list, not its increment
  for (; n <= max_generators; ++n) {
    const auto at = static_cast<std::size_t>(n - 1);
    const std::string offset = n == 1 ? "0" : answer_of(form.offsets[at]);
    const std::string increment = answer_of(form.increments[at]);
    offset_ends = ends_generators(offset);
    if (offset_ends || ends_generators(increment)) break;
    if (auto refusal = bomber_refusal(form, n)) reading.refusals.push_back(*refusal);
    if (n > 1) reading.dialog += offset;
    reading.dialog += increment;
  }
  reading.bombers = n - 1;
  // The empty line that ends the dialog, unless ten bombers did.
  if (n <= max_generators) {
    reading.dialog += "\n";
    int last = 0;
    for (int m = n; m <= max_generators; ++m) {
      if (typed(form, m)) last = m;
    }
    if (last > 0) {
      const auto at = static_cast<std::size_t>(n - 1);
      const bool empty = (offset_ends ? form.offsets[at] : form.increments[at]).empty();
      reading.gap = FormReading::Gap{n, last, offset_ends, empty};
    }
  }
  return reading;
}

PageForm form_of_dialog(std::string_view dialog) {
  const std::string text(dialog);
  MemoryFile in(text);
  DialogInput input(in.get());
  run_dialog(input, nullptr);
  PageForm form;
  for (std::size_t i = 0; i < input.answers().size(); ++i) {
    std::string answer = input.answers()[i];
    if (answer.ends_with('\n')) answer.pop_back();
    const Question& question = input.questions()[i];
    const auto at = static_cast<std::size_t>(question.generator - 1);
    switch (question.kind) {
      case Question::Kind::core_size:
        form.core_size = answer;
        break;
      case Question::Kind::target_size:
        form.target_size = answer;
        break;
      case Question::Kind::offset:
        form.offsets[at] = answer;
        break;
      case Question::Kind::increment:
        form.increments[at] = answer;
        break;
    }
  }
  return form;
}

PageForm form_of_lines(std::string_view lines) {
  std::vector<std::string> fields;
  for (std::size_t end; (end = lines.find('\n')) != std::string_view::npos;
       lines.remove_prefix(end + 1)) {
    fields.emplace_back(lines.substr(0, end));
  }
  fields.resize(2 + 2 * max_generators);
  PageForm form{fields[0], fields[1], {}, {}};
  for (std::size_t g = 0; g < max_generators; ++g) {
    form.offsets[g] = g == 0 ? "" : fields[2 + 2 * g];
    form.increments[g] = fields[3 + 2 * g];
  }
  return form;
}

std::string form_reading_json(const FormReading& reading) {
  std::string json = R"({"dialog":)" + json_text(reading.dialog) + R"(,"bombers":)" +
                     std::to_string(reading.bombers) + R"(,"refusals":[)";
  for (std::size_t i = 0; i < reading.refusals.size(); ++i) {
    const FieldRefusal& refusal = reading.refusals[i];
    json += std::string(i > 0 ? "," : "") + R"({"field":")" + field_name(refusal.field) +
            R"(","bomber":)" + std::to_string(refusal.bomber) + R"(,"why":")" +
            why_name(refusal.why) + R"(","console":)" + json_text(refusal.console) + "}";
  }
  json += "]";
  if (reading.gap) {
    json += R"(,"gap":{"first":)" + std::to_string(reading.gap->first) + R"(,"last":)" +
            std::to_string(reading.gap->last) + R"(,"field":")" +
            (reading.gap->offset ? "offset" : "increment") + R"(","empty":)" +
            (reading.gap->empty ? "true" : "false") + "}";
  }
  return json + "}";
}

std::string form_json(const PageForm& form) {
  std::string json = R"({"coreSize":)" + json_text(form.core_size) + R"(,"targetSize":)" +
                     json_text(form.target_size) + R"(,"bombers":[)";
  for (std::size_t g = 0; g < max_generators; ++g) {
    json += std::string(g > 0 ? "," : "") + R"({"offset":)" +
            json_text(g == 0 ? "0" : form.offsets[g]) + R"(,"increment":)" +
            json_text(form.increments[g]) + "}";
  }
  return json + "]}";
}

}  // namespace bombsight

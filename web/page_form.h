#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "score/candidate.h"

// The page's form: the console's dialog as fields, one an answer, each holding what one read of
// the dialog takes, without its line end. The console's own checks say what it would refuse, and
// the dialog's text and the fields are made from each other, so that the form, its address and
// the search all hold the same answers.
namespace bombsight {

// The most bytes one read of the dialog takes: an answer this long has no line end, and the rest
// of its line answers the next question.
inline constexpr std::size_t longest_answer = 127;

struct PageForm {
  std::string core_size;
  std::string target_size;
  // Each bomber's answers; the first one's offset is not asked, and always "0".
  std::array<std::string, max_generators> offsets{};
  std::array<std::string, max_generators> increments{};

  friend bool operator==(const PageForm&, const PageForm&) = default;
};

// A field the console would not take as it stands, and why.
struct FieldRefusal {
  enum class Field { core_size, target_size, offset, increment };
  enum class Why {
    not_a_number,  // a size: the console asks again
    too_small,
    too_large,
    too_long,   // more bytes than one read takes
    no_text,    // a bomber's answer that begins with a comma or a semicolon: "Bad format"
    two_texts,  // one that splits into two texts: "Bad format"
  };
  Field field;
  int bomber = 0;  // from 1, for an offset or an increment
  Why why;
  std::string console;  // what the console says then: the prompt again, or "Bad format..."
};

// What the console makes of the form.
struct FormReading {
  std::string dialog;  // the lines the console would read for it
  int bombers = 0;     // the bombers the search takes: those before the first field that ends them
  std::vector<FieldRefusal> refusals;
  // Bombers typed beyond the field that ends the list, which the search leaves out.
  struct Gap {
    int first = 0;        // the bomber whose field ends the list
    int last = 0;         // the last bomber with anything typed
    bool offset = false;  // its offset ends the list, not its increment
    bool empty = false;   // that field is empty, rather than led by a control or non-ASCII byte
  };
  std::optional<Gap> gap;
};

FormReading read_form(const PageForm& form);

// The fields of the dialog's text as the console reads it: the last answer to each question
// stands, as the console asks again after a refusal.
PageForm form_of_dialog(std::string_view dialog);

// The form's fields from the page: the core size, the target size, then each bomber's offset and
// increment in turn, each field ended by a line feed (which no field holds).
PageForm form_of_lines(std::string_view lines);

// The reading as the page takes it, in JSON.
std::string form_reading_json(const FormReading& reading);
std::string form_json(const PageForm& form);

}  // namespace bombsight

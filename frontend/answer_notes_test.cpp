#include "frontend/answer_notes.h"

#include <gtest/gtest.h>

namespace bombsight {
namespace {

TEST(AnswerNotes, Placeholder) {}

}  // namespace
}  // namespace bombsight

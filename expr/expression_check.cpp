#include "expr/expression_check.h"

#include "expr/parser.h"

namespace bombsight {
namespace {

using Reason = ExpressionFault::Reason;

// Walks a text with nothing but constants known: what depends on a variable is unknown, so only a
// fault that every evaluation meets is found. The walk is the evaluator's own, so a fault is
// found exactly where an evaluation meets it.
struct Checker {
  struct Value {
    bool known = true;
    std::int32_t value = 0;
  };
  const char* text;
  ExpressionFault syntax;
  ExpressionFault division;
  VariablesUsed used;

  // The parser reads the text from left to right but applies an operator only once its right
  // side is read, so faults come in any order: the leftmost is kept.
  void note(ExpressionFault& fault, Reason reason, const char* at) {
    const auto place = static_cast<std::size_t>(at - text);
    if (fault.reason == Reason::none || place < fault.place) fault = {reason, place};
  }

  Value literal(std::int32_t value) const { return {true, value}; }
  Value load(int index) {
    used.read |= 1u << index;
    return {false, 0};
  }
  void store(int index, Value) { used.assigned |= 1u << index; }
  Value negate(Value v) const {
    return v.known ? Value{true, parser::wrap(0u - parser::bits(v.value))} : v;
  }
  Value logical_not(Value v) const { return v.known ? Value{true, v.value == 0} : v; }
  void syntax_error(parser::Problem problem, const char* at) {
    switch (problem) {
      case parser::Problem::operand_expected:
        return note(syntax, Reason::operand_expected, at);
      case parser::Problem::closing_expected:
        return note(syntax, Reason::closing_expected, at);
      case parser::Problem::unmatched_closing:
        return note(syntax, Reason::unmatched_closing, at);
    }
  }
  Value apply(Value left, Value right, parser::Operator op, const char* at) {
    if (op == parser::Operator::take_right) return right;
    if (op == parser::Operator::unrecognised) {
      note(syntax, Reason::operator_expected, at);
      return {};
    }
    const bool divides = op == parser::Operator::divide || op == parser::Operator::remainder;
    if (divides && right.known && right.value == 0) {
      note(division, Reason::division_by_zero, at);
      return {};
    }
    if (!left.known || !right.known) return {false, 0};
    int status = eval_ok;
    return {true, parser::apply_operator(left.value, right.value, op, status)};
  }
};

Checker checked(const char* text) {
  Checker checker{text, {}, {}, {}};
  Checker::Value result;
  parser::walk(checker, text, result);
  return checker;
}

}  // namespace

ExpressionFault check_expression(const char* text) {
  const Checker checker = checked(text);
  return checker.syntax.reason != Reason::none ? checker.syntax : checker.division;
}

VariablesUsed variables_used(const char* text) { return checked(text).used; }

std::string fault_words(const ExpressionFault& fault, const char* text) {
  switch (fault.reason) {
    case Reason::none:
      return "nothing is wrong";
    case Reason::operand_expected:
      return "a number, a letter or \"(\" is expected";
    case Reason::operator_expected:
      // A two-character operator with its second character missing.
      switch (text[fault.place]) {
        case '=':
          return "\"==\" is expected: \"=\" alone assigns, and only to a letter";
        case '!':
          return "\"!=\" is expected";
        case '&':
          return "\"&&\" is expected";
        case '|':
          return "\"||\" is expected";
        default:
          return "an operator such as + or <, or the end, is expected";
      }
    case Reason::closing_expected:
      return "\")\" is expected";
    case Reason::unmatched_closing:
      return "\")\" has no \"(\"";
    case Reason::division_by_zero:
      return "division by zero";
  }
  return {};
}

}  // namespace bombsight

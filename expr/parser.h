#pragma once

// The expression language's grouping scheme, written once for every way of evaluating a text: the
// parser walks the text and hands each value it needs to a Semantics, which either computes it at
// once (evaluate()) or records how to compute it (CompiledExpression). The walk itself never looks
// at a value, so both see the same operations in the same order.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "expr/evaluate.h"

namespace bombsight::parser {

// Binary operators as the grouping scheme sees them. They are an enumeration rather than the bytes
// of the text so that no byte, not even a control byte, can pose as one of the two-character
// operators or as take_right.
enum class Operator : std::uint8_t {
  multiply,
  divide,
  remainder,
  add,
  subtract,
  equal,
  not_equal,
  greater_equal,
  less_equal,
  less,
  greater,
  logical_and,
  logical_or,
  // Starts every chain: applied to the chain's left value 0 and its first operand, it yields the
  // operand, and its level 0 lies below every real operator.
  take_right,
  // Anything else that stands where a binary operator must; it binds as loosely as take_right.
  unrecognised,
};

constexpr std::size_t operator_count = static_cast<std::size_t>(Operator::unrecognised) + 1;

// Binding levels, indexed by Operator; higher binds tighter.
constexpr std::array<int, operator_count> precedence_table = {
    5, 5, 5,           // * / %
    4, 4,              // + -
    3, 3, 3, 3, 3, 3,  // == != >= <= < >
    2,                 // &&
    1,                 // ||
    0,                 // take_right
    0,                 // unrecognised
};

inline int operator_precedence(Operator op) {
  return precedence_table[static_cast<std::size_t>(op)];
}

// Only the ASCII classes count: the result must not depend on the locale or on bytes above 127.
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline int letter_index(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

inline const char* skip_space(const char* position) {
  while (is_space(*position)) ++position;
  return position;
}

// Values wrap modulo 2^32: the arithmetic is done on the unsigned pattern, which C++20 converts
// back without undefined behaviour.
inline std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }
inline std::int32_t wrap(std::uint32_t pattern) { return static_cast<std::int32_t>(pattern); }

// Applies `op`; a division by zero or an unrecognised operator yields 0 and sets `status`.
inline std::int32_t apply_operator(std::int32_t left, std::int32_t right, Operator op,
                                   int& status) {
  switch (op) {
    case Operator::multiply:
      return wrap(bits(left) * bits(right));
    case Operator::divide:
    case Operator::remainder:
      if (right == 0) {
        status = eval_division_by_zero;
        return 0;
      }
      // The one quotient that does not fit: it wraps like every other overflow instead of trapping.
      if (right == -1) return op == Operator::divide ? wrap(0u - bits(left)) : 0;
      return op == Operator::divide ? left / right : left % right;
    case Operator::add:
      return wrap(bits(left) + bits(right));
    case Operator::subtract:
      return wrap(bits(left) - bits(right));
    case Operator::equal:
      return left == right;
    case Operator::not_equal:
      return left != right;
    case Operator::greater_equal:
      return left >= right;
    case Operator::less_equal:
      return left <= right;
    case Operator::less:
      return left < right;
    case Operator::greater:
      return left > right;
    // Both sides are already evaluated, assignments included: the language has no short-circuit.
    case Operator::logical_and:
      return left != 0 && right != 0;
    case Operator::logical_or:
      return left != 0 || right != 0;
    case Operator::take_right:
      return right;
    case Operator::unrecognised:
      break;
  }
  status = eval_syntax_error;
  return 0;
}

// How each operator is written, the two-character ones first so that "<=" is not read as "<".
struct Spelling {
  char first;
  char second;  // '\0' for an operator of one character
  Operator op;
};
constexpr Spelling spellings[] = {
    {'=', '=', Operator::equal},         {'!', '=', Operator::not_equal},
    {'>', '=', Operator::greater_equal}, {'<', '=', Operator::less_equal},
    {'&', '&', Operator::logical_and},   {'|', '|', Operator::logical_or},
    {'<', '\0', Operator::less},         {'>', '\0', Operator::greater},
    {'*', '\0', Operator::multiply},     {'/', '\0', Operator::divide},
    {'%', '\0', Operator::remainder},    {'+', '\0', Operator::add},
    {'-', '\0', Operator::subtract},
};

// A malformed two-character operator ("=", "!", "&" or "|" alone) swallows its second character
// too, so "5 = 2" fails on the operator rather than on a missing operand; the NUL is never
// swallowed.
inline const char* read_operator(const char* position, Operator& op) {
  // The caller stopped on a character other than NUL, so the one after it may be read.
  const char first = position[0];
  const char second = position[1];
  for (const Spelling& spelling : spellings) {
    if (spelling.first == first && (spelling.second == '\0' || spelling.second == second)) {
      op = spelling.op;
      return position + (spelling.second == '\0' ? 1 : 2);
    }
  }
  op = Operator::unrecognised;
  const bool malformed = first == '=' || first == '!' || first == '&' || first == '|';
  return position + (malformed && second != '\0' ? 2 : 1);
}

// Literals have no sign; a run too large for 32 bits saturates instead of wrapping, however many
// digits it has, and one up to 4294967295 is taken as a bit pattern so that 4294967295 means -1.
inline std::int32_t convert_literal(const char* first, const char* last) {
  std::uint32_t number = 0;
  if (std::from_chars(first, last, number).ec == std::errc::result_out_of_range) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return wrap(number);
}

// What is wrong where the walk finds a syntax error of its own; an operator that is none is
// found where it is applied instead (Semantics::apply with Operator::unrecognised).
enum class Problem : std::uint8_t {
  operand_expected,   // no number, letter, "(" or prefix operator where an operand must stand
  closing_expected,   // a "(" whose expression does not end at ")"
  unmatched_closing,  // a ")" after the whole expression, which no "(" opened
};

// One walk over a text, with the state it keeps while it goes: the operator that a nested chain
// hands back to the chains above it, empty when there is none. Each walk has its own, so walks
// on any number of threads never meet.
//
// A Semantics that wants to know where a text goes wrong takes the place of each syntax error
// (syntax_error(problem, at)) and of each operator it applies (apply(left, right, op, at)); the
// others are told of the error alone, and of the operator alone.
template <class S>
class Walk {
 public:
  using Value = typename S::Value;

  explicit Walk(S& s) : s_(s) {}

  // Walks the whole text into `result`; text left over after the outermost expression is a
  // syntax error, checked last so that it always reports one, even after a division by zero, and
  // never evaluated.
  void text(const char* text, Value& result) {
    const char* const end = chain(-1, s_.literal(0), {Operator::take_right, text}, text, result);
    if (*end != '\0') syntax_error(Problem::unmatched_closing, end);
  }

 private:
  // An operator and where the text has it.
  struct Read {
    Operator op;
    const char* at;
  };

  void syntax_error(Problem problem, const char* at) {
    if constexpr (requires { s_.syntax_error(problem, at); }) {
      s_.syntax_error(problem, at);
    } else {
      s_.syntax_error();
    }
  }
  Value apply(Value left, Value right, Read read) {
    if constexpr (requires { s_.apply(left, right, read.op, read.at); }) {
      return s_.apply(left, right, read.op, read.at);
    } else {
      return s_.apply(left, right, read.op);
    }
  }

  // "a=" followed by anything but a second "=" is an assignment, which takes everything up to the
  // next unmatched ")" or the end, so "1+a=3" is 1+(a=3).
  const char* variable(const char* position, int index, Value& value) {
    position = skip_space(position);
    if (position[0] == '=' && position[1] != '=') {
      position = chain(-1, s_.literal(0), {Operator::take_right, position}, position + 1, value);
      s_.store(index, value);
      return position;
    }
    value = s_.load(index);
    return position;
  }

  // Prefix operators bind to the single operand after them, before any binary operator.
  const char* operand(const char* position, Value& value) {
    position = skip_space(position);
    Value inner{};
    switch (*position) {
      case '(':
        position = chain(-1, s_.literal(0), {Operator::take_right, position}, position + 1, value);
        if (*position == ')') return position + 1;
        syntax_error(Problem::closing_expected, position);
        return *position == '\0' ? position : position + 1;
      case '-':
        position = operand(position + 1, inner);
        value = s_.negate(inner);
        return position;
      case '!':
        position = operand(position + 1, inner);
        value = s_.logical_not(inner);
        return position;
      case '+':
        return operand(position + 1, value);
      default:
        break;
    }
    if (const int index = letter_index(*position); index >= 0) {
      return variable(position + 1, index, value);
    }
    const char* digits_end = position;
    while (is_digit(*digits_end)) ++digits_end;
    if (digits_end == position) {
      // Evaluation goes on after the error, so the missing operand still needs a definite value.
      syntax_error(Problem::operand_expected, position);
      value = s_.literal(0);
      return position;
    }
    value = s_.literal(convert_literal(position, digits_end));
    return digits_end;
  }

  // The grouping rule of the language, which users' texts depend on and which is deliberately not
  // the textbook one. A chain holds "left op operand" and looks at the operator N that follows:
  //  - N binds no tighter than op: op is applied at once and the chain goes on with N, so
  //    operators of one level group from the left and a falling level closes what came before.
  //  - N binds tighter than op: the chain from the operand on is evaluated first and becomes op's
  //    right operand. That inner chain takes in every later operator, whatever its level, up to
  //    ")" or the end of the text ("2-3*4+5" is 2-((3*4)+5)), with one exception:
  //  - an operator that comes right after one above the chain's floor (min_precedence) and itself
  //    falls below that floor is handed back through pending_. The nearest enclosing chain whose
  //    floor it reaches applies it to its own result and goes on from there, at the level of the
  //    operator that opened the inner chain ("1+2*3<5" is (1+(2*3))<5).
  // Since an operator is never dropped, a chain that takes one back also takes back whatever its
  // continuation hands back in turn, and passes on what lies below its own floor.
  const char* chain(int min_precedence, Value left, Read op, const char* position, Value& result) {
    Value right_operand{};
    position = skip_space(operand(position, right_operand));
    // A ")" belongs to the operand() that opened it, so the chain stops without consuming it.
    if (*position == ')' || *position == '\0') {
      result = apply(left, right_operand, op);
      return position;
    }
    Read next = {Operator::unrecognised, position};
    position = read_operator(position, next.op);
    pending_.reset();
    const int level = operator_precedence(op.op);
    const int next_level = operator_precedence(next.op);

    if (level >= next_level) {
      if (next_level < min_precedence && min_precedence < level) {
        result = apply(left, right_operand, op);
        pending_ = next;
        return position;
      }
      return chain(level, apply(left, right_operand, op), next, position, result);
    }

    Value right{};
    position = chain(level, right_operand, next, position, right);
    result = apply(left, right, op);
    while (pending_ && operator_precedence(pending_->op) >= min_precedence) {
      const Read handed_back = *pending_;
      pending_.reset();
      position = chain(next_level, result, handed_back, position, result);
    }
    return position;
  }

  S& s_;
  std::optional<Read> pending_;
};

// Walks the whole text into `result` (Walk::text()).
template <class S>
void walk(S& s, const char* text, typename S::Value& result) {
  Walk<S>(s).text(text, result);
}

}  // namespace bombsight::parser

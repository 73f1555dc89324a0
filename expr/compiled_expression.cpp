#include "expr/compiled_expression.h"

#include <cstring>

#include "expr/evaluate.h"
#include "expr/parser.h"

namespace bombsight {

// Records the walk: each value becomes a register, holding a constant or filled by a step.
// Operations on constants alone are done at once, and take_right, which only passes its right
// value on, costs no step at all.
struct Recorder {
  struct Value {
    std::uint16_t reg = 0;
    bool constant = true;
  };
  CompiledExpression& code;
  const char* text;

  Value constant(std::int32_t value) {
    code.registers_.push_back(value);
    return {static_cast<std::uint16_t>(code.registers_.size() - 1), true};
  }
  Value step(CompiledExpression::Kind kind, std::uint8_t op, std::uint8_t variable, Value a,
             Value b, const char* at = nullptr) {
    const Value out = {static_cast<std::uint16_t>(code.registers_.size()), false};
    code.registers_.push_back(0);
    code.steps_.push_back({kind, op, variable, out.reg, a.reg, b.reg});
    code.places_.push_back(at == nullptr ? 0 : static_cast<std::uint16_t>(at - text));
    return out;
  }
  std::int32_t value_of(Value v) const { return code.registers_[v.reg]; }

  Value literal(std::int32_t value) { return constant(value); }
  Value load(int index) {
    return step(CompiledExpression::Kind::load, 0, static_cast<std::uint8_t>(index), {}, {});
  }
  void store(int index, Value value) {
    step(CompiledExpression::Kind::store, 0, static_cast<std::uint8_t>(index), value, {});
  }
  Value negate(Value value) {
    if (value.constant) return constant(parser::wrap(0u - parser::bits(value_of(value))));
    return step(CompiledExpression::Kind::negate, 0, 0, value, {});
  }
  Value logical_not(Value value) {
    if (value.constant) return constant(value_of(value) == 0);
    return step(CompiledExpression::Kind::logical_not, 0, 0, value, {});
  }
  // Errors in the text are steps too: the status an evaluation ends with is its last error, and
  // a division by zero can come before or after one.
  void syntax_error() { step(CompiledExpression::Kind::fail, 0, 0, {}, {}); }
  Value apply(Value left, Value right, parser::Operator op, const char* at) {
    if (op == parser::Operator::take_right) return right;
    if (op == parser::Operator::unrecognised) {
      syntax_error();
      return constant(0);
    }
    // A division by zero must fail on every run, not just here, so it stays a step.
    const bool divides = op == parser::Operator::divide || op == parser::Operator::remainder;
    if (left.constant && right.constant && !(divides && value_of(right) == 0)) {
      // Nothing left here can fail: the status stays as it is.
      int status = eval_ok;
      return constant(parser::apply_operator(value_of(left), value_of(right), op, status));
    }
    return step(CompiledExpression::Kind::apply, static_cast<std::uint8_t>(op), 0, left, right, at);
  }
};

CompiledExpression::CompiledExpression(const char* text) {
  Recorder recorder{*this, text};
  Recorder::Value result;
  parser::walk(recorder, text, result);
  result_ = result.reg;
}

// The steps on registers `r` that start as registers_ does.
inline int CompiledExpression::execute(std::int32_t* r, Variables& vars) const {
  int status = eval_ok;
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Kind::load:
        r[s.out] = vars[s.variable];
        break;
      case Kind::store:
        vars[s.variable] = r[s.a];
        break;
      case Kind::negate:
        r[s.out] = parser::wrap(0u - parser::bits(r[s.a]));
        break;
      case Kind::logical_not:
        r[s.out] = r[s.a] == 0;
        break;
      case Kind::apply:
        r[s.out] =
            parser::apply_operator(r[s.a], r[s.b], static_cast<parser::Operator>(s.op), status);
        break;
      case Kind::fail:
        status = eval_syntax_error;
        break;
    }
  }
  return status;
}

int CompiledExpression::run(std::int32_t& destination, Variables& vars,
                            DivisionByZero* division) const {
  // The registers live on the stack; texts of at most 127 characters need only a few, and the
  // rare text that needs more is run apart, so that the search's texts keep the machine's
  // registers to themselves.
  constexpr std::size_t kept = 64;
  if (registers_.size() > kept) [[unlikely]] {
    return run_on_heap(destination, vars, division);
  }
  std::int32_t r[kept];
  std::memcpy(r, registers_.data(), registers_.size() * sizeof(std::int32_t));
  const int status = execute(r, vars);
  destination = r[result_];
  if (status == eval_division_by_zero && division != nullptr) [[unlikely]] {
    find_division_by_zero(r, *division);
  }
  return status;
}

int CompiledExpression::run_on_heap(std::int32_t& destination, Variables& vars,
                                    DivisionByZero* division) const {
  std::vector<std::int32_t> r = registers_;
  const int status = execute(r.data(), vars);
  destination = r[result_];
  if (status == eval_division_by_zero && division != nullptr)
    find_division_by_zero(r.data(), *division);
  return status;
}

// Every step has a register of its own, so once the steps have run the registers still hold what
// each divisor and each variable read was at the time.
void CompiledExpression::find_division_by_zero(const std::int32_t* r,
                                               DivisionByZero& division) const {
  division = {};
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const Step& s = steps_[i];
    if (s.kind == Kind::load) {
      division.read |= 1u << s.variable;
      division.values[s.variable] = r[s.out];
    }
    const auto op = static_cast<parser::Operator>(s.op);
    if (s.kind == Kind::apply &&
        (op == parser::Operator::divide || op == parser::Operator::remainder) && r[s.b] == 0) {
      division.place = places_[i];
      return;
    }
  }
}

}  // namespace bombsight

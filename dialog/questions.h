#pragma once

#include <string_view>
#include <vector>

namespace trimdeck {

// The answers a question of the dialog can offer.
enum class Answer { Yes, No, Save, Discard, Cancel };

// Asks the user a question and waits for the answer: the window shows a modal box with a button
// per answer, tests answer from a script.
class Questions {
 public:
  virtual ~Questions() = default;
  // One of `answers`; `escape` is what closing the box without a button answers.
  [[nodiscard]] virtual Answer Ask(std::u16string_view text, const std::vector<Answer>& answers,
                                   Answer escape) = 0;
};

}  // namespace trimdeck

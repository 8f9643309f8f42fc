#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trimdeck {

// The answers a question of the dialog can offer: Yes does what the question asks and No leaves
// everything as it is; the question about unsaved changes answers Save, Discard or Cancel.
enum class Answer { Yes, No, Save, Discard, Cancel };

// A button of a question: its caption, with "&" before its access key, and its answer.
struct Choice {
  std::u16string_view caption;
  Answer answer;
};

// A question and its buttons, in the order that Windows shows them: the one that acts first, then
// the one that does not (a desktop with another order arranges them by their answers). The safe
// answer, the one that writes nothing, is the default button and what Escape or closing the box
// answers.
struct Question {
  std::u16string text;
  std::vector<Choice> choices;
  Answer safe;
};

// The buttons of the questions. Each names what it does.
inline constexpr std::u16string_view kSaveAnywayButton = u"&Save Anyway";
inline constexpr std::u16string_view kCancelButton = u"Cancel";
inline constexpr std::u16string_view kRestoreButton = u"&Restore";
inline constexpr std::u16string_view kRevertButton = u"&Revert";
inline constexpr std::u16string_view kPutBackButton = u"&Put Back";
inline constexpr std::u16string_view kLeaveAsItIsButton = u"&Leave As It Is";
inline constexpr std::u16string_view kSetAgainAtLoginButton = u"&Set Again at Login";
inline constexpr std::u16string_view kNotNowButton = u"&Not Now";
inline constexpr std::u16string_view kSetSameChecksButton = u"Set the Same &Checks";
inline constexpr std::u16string_view kKeepAsLoadedButton = u"&Keep as Loaded";
inline constexpr std::u16string_view kSaveButton = u"&Save";
inline constexpr std::u16string_view kDontSaveButton = u"Do&n't Save";

// A question whose buttons are `act`, which answers Yes, and `refrain`, which answers No and is
// the safe answer.
[[nodiscard]] inline Question ActOrNot(std::u16string text, std::u16string_view act,
                                       std::u16string_view refrain = kCancelButton) {
  return {std::move(text), {{act, Answer::Yes}, {refrain, Answer::No}}, Answer::No};
}

// Asks the user a question and waits for the answer: the window shows a modal box with a button
// per choice, tests answer from a script.
class Questions {
 public:
  virtual ~Questions() = default;
  // The answer of one of the question's choices, or its safe answer when the box is closed
  // without a button.
  [[nodiscard]] virtual Answer Ask(const Question& question) = 0;
};

}  // namespace trimdeck

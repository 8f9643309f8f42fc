#include "dialog/win32/message_boxes.h"

#include <shellapi.h>

#include <algorithm>

#include "dialog/win32/win32_text.h"

namespace trimdeck {

void MessageBoxes::Show(std::u16string_view text, MessageKind kind) {
  UINT icon = MB_ICONINFORMATION;
  if (kind == MessageKind::Warning) icon = MB_ICONWARNING;
  if (kind == MessageKind::Error) icon = MB_ICONERROR;
  ::MessageBoxW(owner, Wide(text).c_str(), L"trimdeck", MB_OK | icon);
}

Answer QuestionBoxes::Ask(std::u16string_view text, const std::vector<Answer>& answers,
                          Answer escape) {
  const bool asksToSave = std::find(answers.begin(), answers.end(), Answer::Save) != answers.end();
  const UINT buttons = asksToSave ? MB_YESNOCANCEL : MB_YESNO;
  // The safe answer, which writes nothing, is the default: No, or Cancel of Yes, No, Cancel.
  UINT defaultButton = MB_DEFBUTTON1;
  if (escape == Answer::No || escape == Answer::Discard) defaultButton = MB_DEFBUTTON2;
  if (escape == Answer::Cancel && asksToSave) defaultButton = MB_DEFBUTTON3;
  switch (::MessageBoxW(owner, Wide(text).c_str(), L"trimdeck",
                        buttons | defaultButton | MB_ICONQUESTION)) {
    case IDYES:
      return asksToSave ? Answer::Save : Answer::Yes;
    case IDNO:
      return asksToSave ? Answer::Discard : Answer::No;
    case IDCANCEL:
      return Answer::Cancel;
    default:
      return escape;
  }
}

void ShellFolderOpener::Open(const std::filesystem::path& folder) {
  ::ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace trimdeck

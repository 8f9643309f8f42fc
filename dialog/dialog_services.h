#pragma once

#include <memory>

#include "dialog/dialog_logic.h"

namespace trimdeck {

class FileSystem;
class FolderOpener;
class LoginRun;
class MessageSink;
class Questions;
class SelectionMemory;

// What a window's dialog uses of the world outside it; tests put recorders in place. A null
// member is the real thing, which the window makes: its message boxes and question boxes, the
// desktop's (or shell's) folder opener, the disk, the user's remembered checks, a plain table.
struct DialogServices {
  MessageSink* messages = nullptr;
  Questions* questions = nullptr;
  FolderOpener* folders = nullptr;
  FileSystem* files = nullptr;
  DialogLogic::TableFactory newTable;
  SelectionMemory* memory = nullptr;
  LoginRun* loginRun = nullptr;  // the window's own (UserLoginRun) when null
};

// The services that are the same in every window, made where none is given: the disk, and the
// checks remembered in the user's own folder (SelectionMemory::UserFolder).
struct OwnServices {
  OwnServices();
  ~OwnServices();
  OwnServices(const OwnServices&) = delete;
  OwnServices& operator=(const OwnServices&) = delete;
  // Fills `files` and `memory` of `services` where they are null, with services it keeps.
  void Provide(DialogServices& services);

  std::unique_ptr<FileSystem> files;
  std::unique_ptr<SelectionMemory> memory;
};

}  // namespace trimdeck

#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// OLE and the shell's drop handle need windows.h first.
#include <ole2.h>
#include <shellapi.h>

#include <functional>
#include <vector>

#include "dialog/dropped_files.h"

namespace trimdeck {

// The window's part in an OLE drag and drop, as Explorer starts one: while files are dragged over
// the window it says whether it would take them (a copy), `highlight` shows it, and a drop hands
// their names over. What it would take is the dialog's choice (`takes`). Made with a count of one,
// which RegisterDragDrop adds to and RevokeDragDrop takes again.
class DropTarget final : public IDropTarget {
 public:
  DropTarget(std::function<bool(const std::vector<DroppedName>&)> takes,
             std::function<void(bool)> highlight,
             std::function<void(const std::vector<DroppedName>&)> drop);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;

 private:
  ~DropTarget() = default;

  std::function<bool(const std::vector<DroppedName>&)> m_takes;
  std::function<void(bool)> m_highlight;
  std::function<void(const std::vector<DroppedName>&)> m_drop;
  ULONG m_count = 1;
  bool m_wouldTake = false;  // of the drag over the window now
};

// The names of the files that `data` holds as the shell hands them over (CF_HDROP), none where it
// holds none.
[[nodiscard]] std::vector<DroppedName> DroppedNamesOf(IDataObject* data);

// The names of a shell drop handle, in its order.
[[nodiscard]] std::vector<DroppedName> DroppedNamesOf(HDROP drop);

}  // namespace trimdeck

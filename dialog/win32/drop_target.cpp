#include "dialog/win32/drop_target.h"

// The shell's drop handle needs windows.h first.
#include <shellapi.h>

#include <string>
#include <utility>

namespace trimdeck {

DropTarget::DropTarget(std::function<bool(const std::vector<DroppedName>&)> takes,
                       std::function<void(bool)> highlight,
                       std::function<void(const std::vector<DroppedName>&)> drop)
    : m_takes(std::move(takes)), m_highlight(std::move(highlight)), m_drop(std::move(drop)) {}

HRESULT DropTarget::QueryInterface(REFIID id, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DropTarget::AddRef() {
  return ++m_count;
}

ULONG DropTarget::Release() {
  const ULONG left = --m_count;
  if (left == 0) delete this;
  return left;
}

HRESULT DropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  m_wouldTake = m_takes(DroppedNamesOf(data));
  m_highlight(m_wouldTake);
  if (effect != nullptr) *effect = m_wouldTake ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT DropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  if (effect != nullptr) *effect = m_wouldTake ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT DropTarget::DragLeave() {
  m_wouldTake = false;
  m_highlight(false);
  return S_OK;
}

HRESULT DropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  m_highlight(false);
  const std::vector<DroppedName> names = DroppedNamesOf(data);
  const bool takes = m_takes(names);
  if (effect != nullptr) *effect = takes ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  m_wouldTake = false;
  if (takes) m_drop(names);
  return S_OK;
}

std::vector<DroppedName> DroppedNamesOf(IDataObject* data) {
  if (data == nullptr) return {};
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return {};
  std::vector<DroppedName> names;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
    // The handle stays the data object's: it is read, not finished.
    names = DroppedNamesOf(static_cast<HDROP>(medium.hGlobal));
  }
  ::ReleaseStgMedium(&medium);
  return names;
}

std::vector<DroppedName> DroppedNamesOf(HDROP drop) {
  std::vector<DroppedName> names;
  const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring name(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    name.resize(::DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
    names.emplace_back(std::filesystem::path(name));
  }
  return names;
}

}  // namespace trimdeck

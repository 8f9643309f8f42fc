#include "catalogue/line_steps.h"

#include <algorithm>

#include "catalogue/field_splitter.h"

namespace trimdeck {

bool LineShape::IsNameLine() const { return keyParts.size() == 2 && keyParts[1] == u"name"; }

bool LineShape::IsMenuItemLine() const { return keyParts.size() >= 4 && keyParts[1] == u"menu"; }

bool ReadLineShape(std::u16string_view line, LineShape& shape) {
  if (line.find(u'=') == std::u16string_view::npos) return false;
  if (line.find(u'.') == std::u16string_view::npos) return false;
  SplitFields(line, shape.fields, u"=");
  SplitFields(shape.fields[0], shape.keyParts, u".");
  if (shape.keyParts.size() < 2) return false;
  shape.boardId = shape.keyParts[0];
  if (!shape.boardId.empty() && shape.boardId.front() == u'#') {
    std::erase(shape.boardId, u'#');
    shape.lineState = Unchecked;
  } else {
    shape.lineState = Checked;
  }
  return true;
}

}  // namespace trimdeck

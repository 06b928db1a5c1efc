// The floating window "Analyseur de Spectre & Waterfall"; its content is not built yet.
#include "veltrona/gui/windows/scope_window.hpp"

namespace veltrona::gui {

void before_scope_window(const PanelContext& context) {
  (void)context;
}

void draw_scope_window(const PanelContext& context, bool& open) {
  (void)context;
  (void)open;
}

}  // namespace veltrona::gui

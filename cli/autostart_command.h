#pragma once

namespace trimdeck::cli {

enum class AutostartAction { On, Off, Status };

// `autostart on` registers `trimdeck-cli reapply --quiet` (on Windows `trimdeck.exe --reapply`,
// which runs it without a console window) to run at each login of this user, with the absolute
// path of this program; `off` removes it; `status` says whether it is on and where. On twice
// changes nothing, off when off says so; both exit 0. Exit status 1 when the entry cannot be
// written or removed, or (status) when the program it names is no longer there.
int RunAutostart(AutostartAction action);

}  // namespace trimdeck::cli

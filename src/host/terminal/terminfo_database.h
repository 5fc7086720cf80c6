// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Where a terminal's compiled terminfo entry lies: the folders that the C
// library's own reader searches, in its order, each in both layouts (x/xterm
// and, as on file systems that ignore case, 78/xterm). A file is read only
// when it is a regular file of a size an entry can have; one that is not, or
// that does not parse, is passed over for the next folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/environment_lookup.h"
#include "host/terminal/terminfo.h"

namespace host {

// $TERMINFO, ~/.terminfo, the folders of $TERMINFO_DIRS (an empty one is
// /usr/share/terminfo), then /etc/terminfo, /lib/terminfo and
// /usr/share/terminfo.
std::vector<std::string> TerminfoFolders(const EnvironmentLookup& variable);

// The entry of the terminal named term, or nothing: no such entry, or a
// name that is no file name (empty, with a "/", "." or "..").
std::optional<TerminfoEntry> FindTerminfo(std::string_view term, const EnvironmentLookup& variable);

}  // namespace host

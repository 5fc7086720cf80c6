// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Where the page's kernel starts: at the root of A:, the only drive there
// is. The terminal build's drive table finds its start in the host's
// working directory, which a page has not; this takes that one place.
#include "host/kernel/drive_table.h"

namespace host {

StartPlace ChooseStartPlace(const DriveVolumes&, const std::string&) { return StartPlace{0, {}}; }

}  // namespace host

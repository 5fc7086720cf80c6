// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The names of one host directory as its listing reads them: an entry for
// each, its host name among the listing's names (or, where it is its own
// DOS name, kept once as the FCB form), and the entries put in byte order
// of their host names. A directory of a million names is sorted here, in
// place: the sort keeps each entry's key (eight bytes of its name) in the
// entry's time, date and size, which the probe fills only later, and
// sorts by those eight bytes a byte at a time into buckets (moving each
// entry once a byte, with no second array), so that names sharing a long
// beginning ("IMG_2019...") cost a few passes over it, not a string
// comparison each time.
#pragma once

#include <dirent.h>

#include <cstddef>

#include "host/volumes/dos_entry.h"
#include "host/volumes/drive_status.h"

namespace host {

// Appends every name of the directory but "." and ".." to the listing,
// each entry's attribute byte holding the listed type for now.
Status ReadNames(DIR* dir, Listing& listing);

// Puts the entries from first on in byte order of their host names. Of
// entries listed twice under one name (a damaged file system's), the
// later ones keep their host name among the names, so that each can be
// given an alias of its own.
void SortByHostName(Listing& listing, size_t first);

}  // namespace host

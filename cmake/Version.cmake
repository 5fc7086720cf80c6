# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The package's version, once: the main project's, the one --version prints,
# the Debian package's and the one the fuzz and bench builds compile in.
# Included before project(), so the main project takes it from here.
set(VOLQUILL_VERSION 1.0.0)

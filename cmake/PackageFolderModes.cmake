# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# Run by CPack on the staged files just before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): every folder 0755. CMake makes the folders it
# installs into through the packager's umask, whatever
# CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS says, so under umask 027 or
# 077 the package would hold 0750 or 0700 folders, which dpkg would install
# so and lintian refuses.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path ${staged})
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS
         OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

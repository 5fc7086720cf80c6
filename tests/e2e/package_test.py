#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill as a user gets it: the manual page renders without a warning,
`cmake --install` puts the program, the page, the changelog and the
copyright file in place, and the Debian package from CPack holds them as
Debian policy asks (lintian passes it with no error and no warning), is
hardened, needs nothing beyond the C++ runtime and the disk container
libraries (which the test build always has), and has the version that
`volquill --version` tells: the project's, read from cmake/Version.cmake.

Usage: package_test.py PATH-TO-VOLQUILL (in its build folder)
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "volquill"
BUILD = os.path.dirname(PROGRAM)
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MANUAL = os.path.join(SOURCE, "doc", "volquill.1")
RUNTIME = {"libc6", "libstdc++6", "libgcc-s1"}
# The readers of VHD, qcow, VMDK and archived images.
CONTAINER_LIBRARIES = {"libvhdi1", "libqcow1", "libbfio1", "libvmdk1", "libarchive13"}
MAINTAINER = "Realm Quill developers <developers@realmquill.org>"
DOC = "./usr/share/doc/volquill/"
# The readers that stand on those libraries, each a module of the
# program's own that it loads only for an image of its format.
MODULES = [f"usr/lib/volquill/readers/{name}.so" for name in ("archive", "qcow", "vhd", "vmdk")]
# A locale that every machine has: man warns of one it cannot set.
MAN_ENVIRONMENT = dict({k: v for k, v in os.environ.items() if not k.startswith("LC_")},
                       LANG="C.UTF-8", MANWIDTH="80")
TOOLS = ("man", "groff", "cmake", "cpack", "dpkg-deb", "dpkg-shlibdeps", "dpkg-parsechangelog",
         "lintian", "readelf", "mkfs.fat", "qemu-img")


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, **options)


def project_version():
    with open(os.path.join(SOURCE, "cmake", "Version.cmake")) as f:
        return re.search(r"^set\(VOLQUILL_VERSION ([0-9.]+)\)", f.read(), re.M).group(1)


VERSION = project_version()


def read_text(path):
    with open(path) as f:
        return f.read()


def gunzip_text(path):
    with gzip.open(path, "rt") as f:
        return f.read()


def tells_a_vhd(program, folder):
    """The status and error lines of a run of program over a VHD disk (a
    floppy's FAT in Virtual PC's container), its screen left unwatched."""
    image = os.path.join(folder, "floppy.img")
    vhd = os.path.join(folder, "floppy.vhd")
    if not os.path.exists(vhd):
        subprocess.run(["mkfs.fat", "-C", image, "1440"], check=True, capture_output=True)
        subprocess.run(["qemu-img", "convert", "-O", "vpc", image, vhd], check=True, capture_output=True)
    result = subprocess.run([program, "A:"], stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                            env=dict(os.environ, VOLQUILL_DRIVE_A=vhd))
    return result.returncode, result.stderr.decode(errors="replace").strip()


def version_line(program):
    result = run(program, "--version")
    return result.returncode, result.stdout.split("\n")[0]


class ManualTest(unittest.TestCase):
    def test_renders_without_warnings(self):
        for command in (["groff", "-ww", "-man", "-z", MANUAL],
                        ["man", "--warnings", "-l", MANUAL]):
            with self.subTest(command=command[0]):
                result = run(*command, env=MAN_ENVIRONMENT)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")

    def test_tells_what_the_program_reads(self):
        text = run("man", "-l", MANUAL, env=MAN_ENVIRONMENT).stdout
        for word in ("SYNOPSIS", "--help", "--version", "VOLQUILL_DRIVE_", "VOLQUILL_BLINK",
                     "NO_COLOR", "LC_CTYPE", "EXIT STATUS", "TERMINALS", "kitty"):
            self.assertIn(word, text)


class SourcesTest(unittest.TestCase):
    """The Debian texts agree with the project: the changelog's newest entry
    is this version, the copyright file carries LICENSE word for word."""

    def test_changelog_names_this_version(self):
        changelog = os.path.join(SOURCE, "doc", "changelog")
        for field, expected in (("Version", VERSION), ("Source", "volquill"),
                                ("Maintainer", MAINTAINER)):
            with self.subTest(field=field):
                result = run("dpkg-parsechangelog", "-l", changelog, "-S", field)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.strip(), expected)

    def test_copyright_holds_the_licence(self):
        copyright_text = read_text(os.path.join(SOURCE, "doc", "copyright"))
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        licence = read_text(os.path.join(SOURCE, "LICENSE"))
        self.assertIn("Copyright (c) 2026 The Realm Quill developers", licence)
        self.assertIn("Copyright: 2026 The Realm Quill developers", copyright_text)
        # The stand-alone licence paragraph, its continuation lines unwrapped.
        paragraph = copyright_text.split("\n\nLicense: Expat\n", 1)[1]
        body = "\n".join("" if line == " ." else line[1:] for line in paragraph.splitlines())
        permission = licence[licence.index("Permission is hereby granted"):]
        self.assertEqual(body.strip(), permission.strip())


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vq-install-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_install_gives_the_program_its_page_and_its_documents(self):
        prefix = os.path.join(self.folder, "prefix")
        result = run("cmake", "--install", BUILD, "--prefix", prefix)
        self.assertEqual(result.returncode, 0, result.stderr)
        program = os.path.join(prefix, "bin", "volquill")
        self.assertTrue(os.access(program, os.X_OK))
        installed = {
            "share/man/man1/volquill.1.gz": (gunzip_text, MANUAL),
            "share/doc/volquill/changelog.gz": (gunzip_text, os.path.join(SOURCE, "doc", "changelog")),
            "share/doc/volquill/copyright": (read_text, os.path.join(SOURCE, "doc", "copyright")),
        }
        for path, (reader, source) in installed.items():
            with self.subTest(path=path):
                self.assertEqual(reader(os.path.join(prefix, path)), read_text(source))
        self.assertEqual(version_line(program), (0, f"volquill {VERSION}"))

    def test_installed_program_finds_its_readers_under_its_prefix(self):
        prefix = os.path.join(self.folder, "prefix")
        self.assertEqual(run("cmake", "--install", BUILD, "--prefix", prefix).returncode, 0)
        program = os.path.join(prefix, "bin", "volquill")
        self.assertEqual(tells_a_vhd(program, self.folder), (0, ""))
        # A module that will not load says so; without one the format is
        # one the program cannot read.
        module = os.path.join(prefix, "lib", "volquill", "readers", "vhd.so")
        with open(module, "wb") as f:
            f.write(b"not a module")
        status, errors = tells_a_vhd(program, self.folder)
        self.assertEqual(status, 1)
        self.assertIn("the VHD/VHDX reader cannot be loaded: ", errors)
        os.remove(module)
        status, errors = tells_a_vhd(program, self.folder)
        self.assertEqual(status, 1)
        self.assertIn("built without VHD/VHDX support", errors)


class PackageTest(unittest.TestCase):
    """One package from CPack, made under umask 077, looked at from every side."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="vq-package-")
        # A packager's strict umask must not reach the package's modes.
        result = run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                     "-G", "DEB", "-B", cls.folder, umask=0o077)
        cls.cpack = result
        packages = [name for name in os.listdir(cls.folder) if name.endswith(".deb")]
        cls.package = os.path.join(cls.folder, packages[0]) if len(packages) == 1 else None
        cls.unpacked = os.path.join(cls.folder, "unpacked")
        if cls.package:
            run("dpkg-deb", "-x", cls.package, cls.unpacked)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.assertIsNotNone(self.package, self.cpack.stdout + self.cpack.stderr)

    def field(self, name):
        return run("dpkg-deb", "-f", self.package, name).stdout.strip()

    def test_lintian_finds_no_error_and_no_warning(self):
        result = run("lintian", "--fail-on", "error,warning", self.package)
        complaints = [line for line in result.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual((result.returncode, complaints), (0, []),
                         "lintian said:\n" + result.stdout + result.stderr)

    def test_holds_the_program_the_page_and_the_documents(self):
        listing = run("dpkg-deb", "-c", self.package).stdout
        entries = {}
        for line in listing.splitlines():
            mode, owner, *_, path = line.split()
            entries[path] = (mode, owner)
        files = {path: mode for path, (mode, _) in entries.items() if not mode.startswith("d")}
        self.assertEqual(files, {
            "./usr/bin/volquill": "-rwxr-xr-x",
            "./usr/share/man/man1/volquill.1.gz": "-rw-r--r--",
            DOC + "changelog.gz": "-rw-r--r--",
            DOC + "copyright": "-rw-r--r--",
            **{"./" + module: "-rw-r--r--" for module in MODULES},
        })
        for path, (mode, owner) in entries.items():
            with self.subTest(path=path):
                self.assertEqual(owner, "root/root")
                if mode.startswith("d"):
                    self.assertEqual(mode, "drwxr-xr-x")

    def test_documents_are_compressed_as_debian_asks(self):
        """gzip -9n: maximum compression, no file name, no time stamp."""
        for path, source in (("usr/share/man/man1/volquill.1.gz", MANUAL),
                             ("usr/share/doc/volquill/changelog.gz",
                              os.path.join(SOURCE, "doc", "changelog"))):
            with self.subTest(path=path):
                packed = os.path.join(self.unpacked, path)
                with open(packed, "rb") as f:
                    header = f.read(10)
                self.assertEqual(header[:3], b"\x1f\x8b\x08")
                self.assertEqual(header[3] & 0x08, 0, "a file name is stored")
                self.assertEqual(header[4:8], b"\0\0\0\0", "a time stamp is stored")
                self.assertEqual(header[8], 2, "not compressed with -9")
                self.assertEqual(gunzip_text(packed), read_text(source))

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "volquill")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Maintainer"), MAINTAINER)
        description = self.field("Description").splitlines()
        self.assertEqual(description[0], "tell the tale of a drive on an 80x25 colour text screen")
        self.assertGreater(len(" ".join(description[1:])), 200, "no extended description")
        depends = {re.split(r"[\s(]", item.strip())[0] for item in self.field("Depends").split(",")}
        self.assertIn("libc6", depends)
        self.assertLessEqual(depends, RUNTIME | CONTAINER_LIBRARIES, self.field("Depends"))
        self.assertLessEqual(CONTAINER_LIBRARIES, depends, self.field("Depends"))

    def test_version_agrees_everywhere(self):
        program = os.path.join(self.unpacked, "usr", "bin", "volquill")
        self.assertEqual(version_line(program), (0, f"volquill {VERSION}"))
        self.assertEqual(version_line(PROGRAM), (0, f"volquill {VERSION}"))
        changelog = os.path.join(self.folder, "changelog")
        with open(changelog, "w") as f:
            f.write(gunzip_text(os.path.join(self.unpacked, DOC[2:], "changelog.gz")))
        self.assertEqual(run("dpkg-parsechangelog", "-l", changelog, "-S", "Version").stdout.strip(),
                         self.field("Version"))

    def test_unpacked_program_reads_a_vhd_through_its_module(self):
        program = os.path.join(self.unpacked, "usr", "bin", "volquill")
        self.assertEqual(tells_a_vhd(program, self.folder), (0, ""))

    def test_modules_are_hardened_and_stripped_and_show_only_their_entries(self):
        for module in MODULES:
            with self.subTest(module=module):
                path = os.path.join(self.unpacked, module)
                dynamic = run("readelf", "-d", "-W", path).stdout
                symbols = run("readelf", "--dyn-syms", "-W", path).stdout
                own = {line.split()[-1] for line in symbols.splitlines()
                       if " GLOBAL " in line and " UND " not in line}
                self.assertRegex(dynamic, r"\(FLAGS(_1)?\).*\b(BIND_NOW|NOW)\b")
                self.assertIn("GNU_RELRO", run("readelf", "-l", "-W", path).stdout)
                self.assertNotIn(".symtab", run("readelf", "-S", "-W", path).stdout)
                name = os.path.basename(module)[:-3]
                self.assertEqual(own, {"volquill_reader_version", f"volquill_open_{name}"})

    def test_program_is_hardened_and_stripped(self):
        """What hardening-check looks for: a position-independent
        executable, immediate binding, read-only relocations, the stack
        protector and fortified calls."""
        program = os.path.join(self.unpacked, "usr", "bin", "volquill")
        dynamic = run("readelf", "-d", "-W", program).stdout
        segments = run("readelf", "-l", "-W", program).stdout
        symbols = run("readelf", "--dyn-syms", "-W", program).stdout
        sections = run("readelf", "-S", "-W", program).stdout
        checks = {
            "position-independent": re.search(r"\(FLAGS_1\).*\bPIE\b", dynamic),
            "immediate binding": re.search(r"\(FLAGS(_1)?\).*\b(BIND_NOW|NOW)\b", dynamic),
            "read-only relocations": "GNU_RELRO" in segments,
            "stack protector": "__stack_chk_fail" in symbols,
            "fortified calls": re.search(r"\b__\w+_chk\b", symbols),
            "stripped": ".symtab" not in sections,
        }
        self.assertEqual([name for name, present in checks.items() if not present], [],
                         dynamic + segments)


if __name__ == "__main__":
    for tool in TOOLS:
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed (tools/test-packages.txt)")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)

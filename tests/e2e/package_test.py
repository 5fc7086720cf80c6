#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
"""volquill as a user gets it: the manual page renders without a warning
(mandoc's lint too), `cmake --install` puts the program, the page, the
completions, the changelog and the copyright file in place, and the two
Debian packages from CPack hold them as Debian policy asks (lintian passes
each with no tag at all), are hardened, and have the version that
`volquill --version` tells: the project's, read from cmake/Version.cmake.
volquill needs nothing beyond the C++ runtime and recommends
volquill-readers, which holds the reader modules and depends on the
container libraries (which the test build always has).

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
# The readers of VHD, qcow, VMDK, archived images and TeleDisk, CopyQM
# and CFI floppies.
CONTAINER_LIBRARIES = {"libvhdi1", "libqcow1", "libbfio1", "libvmdk1", "libarchive13", "libdsk4"}
MAINTAINER = "Realm Quill developers <developers@realmquill.org>"
DOC = "./usr/share/doc/volquill/"
# The readers that stand on those libraries, each a module of the
# program's own that it loads only for an image of its format.
# Those the test build made: every one its container table names.
MODULES = sorted(f"usr/lib/volquill/readers/{name}"
                 for name in os.listdir(os.path.join(BUILD, "volquill-readers"))
                 if name.endswith(".so"))
COMPLETIONS = ("usr/share/bash-completion/completions/volquill",
               "usr/share/zsh/vendor-completions/_volquill",
               "usr/share/fish/vendor_completions.d/volquill.fish")
# What each description must name: every format the drives may be.
FORMATS = {
    "volquill": ("FAT12", "FAT16", "FAT32", "MBR", "GPT", "ISO 9660", "ImageDisk",
                 "host folders", "VHD/VHDX", "qcow/qcow2", "VMDK", "zip", "gzip", "xz", "bzip2",
                 "TeleDisk", "CopyQM", "CFI"),
    "volquill-readers": ("VHD/VHDX", "qcow/qcow2", "VMDK", "zip", "gzip", "xz", "bzip2",
                         "TeleDisk", "CopyQM", "CFI"),
}
# A locale that every machine has: man warns of one it cannot set.
MAN_ENVIRONMENT = dict({k: v for k, v in os.environ.items() if not k.startswith("LC_")},
                       LANG="C.UTF-8", MANWIDTH="80")
TOOLS = ("man", "groff", "mandoc", "cmake", "cpack", "dpkg-deb", "dpkg-shlibdeps", "dpkg-parsechangelog",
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


def tells_a_vhdx(program, folder):
    """The status and error lines of a run of program over a VHDX disk (a
    floppy's FAT in Hyper-V's container, which only the VHD/VHDX reader
    module reads), its screen left unwatched."""
    image = os.path.join(folder, "floppy.img")
    vhd = os.path.join(folder, "floppy.vhdx")
    if not os.path.exists(vhd):
        subprocess.run(["mkfs.fat", "-C", image, "1440"], check=True, capture_output=True)
        subprocess.run(["qemu-img", "convert", "-O", "vhdx", image, vhd], check=True, capture_output=True)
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

    def test_mandoc_lint_is_clean(self):
        result = run("mandoc", "-Tlint", MANUAL)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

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
            **{completion[4:]: (read_text, source) for completion, source in zip(
                COMPLETIONS, (os.path.join(SOURCE, "completions", name)
                              for name in ("volquill.bash", "_volquill", "volquill.fish")))},
        }
        for path, (reader, source) in installed.items():
            with self.subTest(path=path):
                self.assertEqual(reader(os.path.join(prefix, path)), read_text(source))
        self.assertEqual(version_line(program), (0, f"volquill {VERSION}"))

    def test_installed_program_finds_its_readers_under_its_prefix(self):
        prefix = os.path.join(self.folder, "prefix")
        self.assertEqual(run("cmake", "--install", BUILD, "--prefix", prefix).returncode, 0)
        program = os.path.join(prefix, "bin", "volquill")
        self.assertEqual(tells_a_vhdx(program, self.folder), (0, ""))
        # A module that is not the build's is not loaded, and a missing one
        # is said to be missing, never a format the build left out.
        module = os.path.join(prefix, "lib", "volquill", "readers", "vhd.so")
        with open(module, "wb") as f:
            f.write(b"not a module")
        status, errors = tells_a_vhdx(program, self.folder)
        self.assertEqual(status, 1)
        self.assertIn(f"the VHD/VHDX reader {module}: not this program's", errors.replace("/bin/../", "/"))
        os.remove(module)
        status, errors = tells_a_vhdx(program, self.folder)
        self.assertEqual(status, 1)
        self.assertIn(f"the VHD/VHDX reader {module}: not found beside the program", errors.replace("/bin/../", "/"))


class PackageTest(unittest.TestCase):
    """The packages from CPack, made under umask 077, looked at from every side."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="vq-package-")
        # A packager's strict umask must not reach the package's modes.
        result = run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                     "-G", "DEB", "-B", cls.folder, umask=0o077)
        cls.cpack = result
        cls.packages = {}
        for name in os.listdir(cls.folder):
            if name.endswith(".deb"):
                cls.packages[name.split("_")[0]] = os.path.join(cls.folder, name)
        # Both unpacked in one tree, as they are installed; the program alone in another.
        cls.unpacked = os.path.join(cls.folder, "unpacked")
        cls.alone = os.path.join(cls.folder, "alone")
        for package in cls.packages.values():
            run("dpkg-deb", "-x", package, cls.unpacked)
        if "volquill" in cls.packages:
            run("dpkg-deb", "-x", cls.packages["volquill"], cls.alone)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.assertEqual(sorted(self.packages), ["volquill", "volquill-readers"],
                         self.cpack.stdout + self.cpack.stderr)

    def field(self, package, name):
        return run("dpkg-deb", "-f", self.packages[package], name).stdout.strip()

    def relations(self, package, name):
        """A relation field's package names and their version clauses."""
        items = [item.strip() for item in self.field(package, name).split(",") if item.strip()]
        return {re.split(r"[\s(]", item)[0]: item for item in items}

    def test_lintian_has_nothing_to_say(self):
        for package, path in self.packages.items():
            with self.subTest(package=package):
                result = run("lintian", "--fail-on", "error,warning,info,pedantic", path)
                self.assertEqual((result.returncode, result.stdout), (0, ""),
                                 "lintian said:\n" + result.stdout + result.stderr)

    def test_holds_the_program_the_page_the_completions_and_the_documents(self):
        expected = {
            "volquill": {
                "./usr/bin/volquill": "-rwxr-xr-x",
                "./usr/share/man/man1/volquill.1.gz": "-rw-r--r--",
                **{"./" + completion: "-rw-r--r--" for completion in COMPLETIONS},
            },
            "volquill-readers": {"./" + module: "-rw-r--r--" for module in MODULES},
        }
        for package, path in self.packages.items():
            with self.subTest(package=package):
                entries = {}
                for line in run("dpkg-deb", "-c", path).stdout.splitlines():
                    mode, owner, *_, name = line.split()
                    entries[name] = (mode, owner)
                files = {name: mode for name, (mode, _) in entries.items()
                         if not mode.startswith("d")}
                docs = f"./usr/share/doc/{package}/"
                self.assertEqual(files, {**expected[package], docs + "changelog.gz": "-rw-r--r--",
                                         docs + "copyright": "-rw-r--r--"})
                for name, (mode, owner) in entries.items():
                    self.assertEqual(owner, "root/root", name)
                    if mode.startswith("d"):
                        self.assertEqual(mode, "drwxr-xr-x", name)

    def test_documents_are_compressed_as_debian_asks(self):
        """gzip -9n: maximum compression, no file name, no time stamp."""
        for path, source in (("usr/share/man/man1/volquill.1.gz", MANUAL),
                             ("usr/share/doc/volquill/changelog.gz",
                              os.path.join(SOURCE, "doc", "changelog")),
                             ("usr/share/doc/volquill-readers/changelog.gz",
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
        for package in self.packages:
            with self.subTest(package=package):
                self.assertEqual(self.field(package, "Version"), VERSION)
                self.assertEqual(self.field(package, "Maintainer"), MAINTAINER)
                self.assertEqual(self.field(package, "Section"), "utils")
        summaries = {package: self.field(package, "Description").splitlines()[0]
                     for package in self.packages}
        self.assertEqual(summaries, {
            "volquill": "tell the tale of a drive on an 80x25 colour text screen",
            "volquill-readers": "disk container readers for volquill"})

    def test_the_program_depends_on_no_container_library(self):
        depends = self.relations("volquill", "Depends")
        self.assertIn("libc6", depends)
        self.assertLessEqual(set(depends), RUNTIME, depends)
        self.assertEqual(self.relations("volquill", "Recommends"),
                         {"volquill-readers": f"volquill-readers (= {VERSION})"})
        readers = self.relations("volquill-readers", "Depends")
        self.assertEqual(readers.get("volquill"), f"volquill (= {VERSION})")
        self.assertLessEqual(CONTAINER_LIBRARIES, set(readers), readers)

    def test_descriptions_name_every_format(self):
        for package, formats in FORMATS.items():
            description = " ".join(self.field(package, "Description").split())
            for name in formats:
                with self.subTest(package=package, format=name):
                    self.assertIn(name, description)

    def test_version_agrees_everywhere(self):
        program = os.path.join(self.unpacked, "usr", "bin", "volquill")
        self.assertEqual(version_line(program), (0, f"volquill {VERSION}"))
        self.assertEqual(version_line(PROGRAM), (0, f"volquill {VERSION}"))
        changelog = os.path.join(self.folder, "changelog")
        with open(changelog, "w") as f:
            f.write(gunzip_text(os.path.join(self.unpacked, DOC[2:], "changelog.gz")))
        self.assertEqual(run("dpkg-parsechangelog", "-l", changelog, "-S", "Version").stdout.strip(),
                         self.field("volquill", "Version"))

    def test_help_ends_with_where_bugs_go_the_package_maintainer(self):
        program = os.path.join(self.unpacked, "usr", "bin", "volquill")
        help_lines = run(program, "--help").stdout.splitlines()
        address = re.search(r"<(.+)>", self.field("volquill", "Maintainer")).group(1)
        self.assertEqual(help_lines[-1], f"Report bugs to: {address}")

    def test_unpacked_program_reads_a_vhdx_through_its_module(self):
        program = os.path.join(self.unpacked, "usr", "bin", "volquill")
        self.assertEqual(tells_a_vhdx(program, self.folder), (0, ""))

    def test_the_program_alone_names_the_package_that_reads_a_vhdx(self):
        program = os.path.join(self.alone, "usr", "bin", "volquill")
        status, errors = tells_a_vhdx(program, self.folder)
        self.assertEqual(status, 1)
        self.assertIn("VHD/VHDX reader", errors)
        self.assertIn("(the Debian package volquill-readers holds it)", errors)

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

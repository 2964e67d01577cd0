#!/usr/bin/env python3
"""Collects the reader's runtime for portable publications and compresses it once.

Writes OUTPUT/manifest and OUTPUT/files.zst (docs/format.md, "The reader's runtime"): the reader,
the web engine's helper process, every library they and the Qt plug-ins the reader uses need,
except the desktop's base listed in docs/platform.md, the web engine's resources and its en-US
locale, and a qt.conf. The closure is walked through each library's own needed list and stops
at a base library, so what only a base library needs is not carried either.
"""
import argparse
import fnmatch
import hashlib
import os
import re
import subprocess
import sys
import tempfile

PLUGINS = [
    "platforms/libqxcb.so",
    "xcbglintegrations/libqxcb-glx-integration.so",
    "xcbglintegrations/libqxcb-egl-integration.so",
    "imageformats/libqgif.so",
    "imageformats/libqjpeg.so",
    "imageformats/libqico.so",
    "imageformats/libqsvg.so",
    "iconengines/libqsvgicon.so",
    "printsupport/libcupsprintersupport.so",
    "platforminputcontexts/libcomposeplatforminputcontextplugin.so",
    "platforminputcontexts/libibusplatforminputcontextplugin.so",
]
# The web engine's resources; its developer tools are never opened by the reader.
RESOURCES = [
    "qtwebengine_resources.pak",
    "qtwebengine_resources_100p.pak",
    "qtwebengine_resources_200p.pak",
    "icudtl.dat",
    "v8_context_snapshot.bin",
]
LOCALES = ["en-US.pak"]
# The X keyboard data, for a system without it (docs/platform.md, "X keyboard data"): what
# libxkbcommon reads for the evdev rules; links are carried as the files they name.
XKB = "/usr/share/X11/xkb"
XKB_PARTS = ["rules/evdev", "keycodes", "types", "compat", "symbols"]
# The C library and the C++ run time, for a system whose C library is older than this one, where
# the reader and the web engine's helper run through the carried loader (docs/platform.md, "An
# older C library"). The loader lies beside the reader, so that Qt, which takes its folder for
# the program's own, finds qt.conf.
C_LIBRARY = ["libc.so.6", "libm.so.6", "libdl.so.2", "libpthread.so.0", "librt.so.1",
             "libresolv.so.2", "libutil.so.1", "libstdc++.so.6", "libgcc_s.so.1"]
LOADER = "ld-linux-x86-64.so.2"
QT_CONF = b"""[Paths]
Prefix=.
Plugins=plugins
Data=.
Translations=translations
LibraryExecutables=.
"""


def base_patterns(platform_md):
    text = open(platform_md, encoding="utf-8").read()
    match = re.search(r"<!-- base list: begin -->(.*?)<!-- base list: end -->", text, re.S)
    if not match:
        sys.exit("collect-runtime: no base list in " + platform_md)
    return re.findall(r"`([^`]+)`", match.group(1))


def is_base(soname, patterns):
    return any(fnmatch.fnmatchcase(soname, p) for p in patterns)


def needed(path):
    out = subprocess.run(["readelf", "-dW", path], capture_output=True, text=True, check=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def loader_paths(path):
    """soname -> path of every library the loader finds for path."""
    out = subprocess.run(["ldd", path], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        m = re.match(r"\s*(\S+) => (\S+) \(", line)
        if m:
            found[m.group(1)] = m.group(2)
        elif "not found" in line:
            sys.exit("collect-runtime: " + path + ": " + line.strip())
    return found


def glibc_needed(data):
    versions = [int(v) for v in re.findall(rb"GLIBC_2\.(\d+)", data)]
    return max(versions, default=0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reader", required=True)
    parser.add_argument("--qtpaths", required=True, help="Qt's qtpaths6, which names its folders")
    parser.add_argument("--base", required=True, help="docs/platform.md")
    parser.add_argument("--helper-launcher", required=True,
                        help="the static program that starts the helper through the carried loader")
    parser.add_argument("--version", required=True)
    parser.add_argument("--level", type=int, default=7)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    query = subprocess.run([args.qtpaths, "--query"], capture_output=True, text=True, check=True).stdout
    qt = dict(line.split(":", 1) for line in query.splitlines() if ":" in line)
    args.helper = os.path.join(qt["QT_INSTALL_LIBEXECS"], "QtWebEngineProcess")
    args.plugins = qt["QT_INSTALL_PLUGINS"]
    args.resources = os.path.join(qt["QT_INSTALL_DATA"], "resources")
    args.locales = os.path.join(qt["QT_INSTALL_TRANSLATIONS"], "qtwebengine_locales")
    args.qt_version = qt["QT_VERSION"]
    os.makedirs(args.output, exist_ok=True)
    # The reader without its debugging information.
    stripped = os.path.join(args.output, "folivra-reader.stripped")
    subprocess.run(["strip", "--strip-debug", "-o", stripped, args.reader], check=True)
    args.reader = stripped

    patterns = base_patterns(args.base)
    files = []  # (relative path, source path or bytes, mode)
    roots = [args.reader, args.helper]
    files.append(("folivra-reader", args.reader, 0o755))
    files.append(("QtWebEngineProcess", args.helper, 0o755))
    files.append(("qt.conf", QT_CONF, 0o644))
    for plugin in PLUGINS:
        source = os.path.join(args.plugins, plugin)
        if os.path.exists(source):
            files.append(("plugins/" + plugin, source, 0o644))
            roots.append(source)
    for name in RESOURCES:
        source = os.path.join(args.resources, name)
        if os.path.exists(source):
            files.append(("resources/" + name, source, 0o644))
    for name in LOCALES:
        files.append(("translations/qtwebengine_locales/" + name, os.path.join(args.locales, name), 0o644))

    reader_libraries = loader_paths(args.reader)
    files.append((LOADER, os.path.realpath("/lib64/" + LOADER), 0o755))
    files.append(("folivra-helper", args.helper_launcher, 0o755))
    for soname in C_LIBRARY:
        source = reader_libraries.get(soname, "/lib/x86_64-linux-gnu/" + soname)
        files.append(("libc/" + soname, os.path.realpath(source), 0o644))
    for part in XKB_PARTS:
        source = os.path.join(XKB, part)
        found = [source] if os.path.isfile(source) else sorted(
            os.path.join(folder, name) for folder, _, names in os.walk(source) for name in names)
        for path in found:
            files.append(("xkb/" + os.path.relpath(path, XKB), path, 0o644))

    # The closure, walked through each object's own needed list, stopping at the base.
    carried = {}
    for root in roots:
        paths = loader_paths(root)
        queue = list(needed(root))
        while queue:
            soname = queue.pop()
            if soname in carried or is_base(soname, patterns):
                continue
            if soname not in paths:
                sys.exit("collect-runtime: " + root + " needs " + soname + ", which ldd did not resolve")
            carried[soname] = os.path.realpath(paths[soname])
            queue.extend(needed(carried[soname]))
    for soname in sorted(carried):
        files.append(("lib/" + soname, carried[soname], 0o644))

    lines = b""
    contents = []
    glibc = 0
    for relative, source, mode in files:
        data = source if isinstance(source, bytes) else open(source, "rb").read()
        glibc = max(glibc, glibc_needed(data))
        contents.append(data)
        lines += b"file 0%o %d %s\n" % (mode, len(data), relative.encode())
    digest = hashlib.sha256(lines)
    for data in contents:
        digest.update(data)
    total = sum(len(d) for d in contents)
    manifest = (
        b"folivra-runtime 1\nversion %s\nqt %s\nglibc 2.%d\nsize %d\ndigest %s\n"
        % (args.version.encode(), args.qt_version.encode(), glibc, total, digest.hexdigest().encode())
    ) + lines

    with tempfile.NamedTemporaryFile(dir=args.output, delete=False) as packed:
        zstd = subprocess.Popen(["zstd", "-q", "-T0", "-%d" % args.level, "-c"], stdin=subprocess.PIPE,
                                stdout=packed)
        for data in contents:
            zstd.stdin.write(data)
        zstd.stdin.close()
        if zstd.wait() != 0:
            sys.exit("collect-runtime: zstd failed")
    os.replace(packed.name, os.path.join(args.output, "files.zst"))
    os.chmod(os.path.join(args.output, "files.zst"), 0o644)
    with tempfile.NamedTemporaryFile(dir=args.output, delete=False) as out:
        out.write(manifest)
    os.replace(out.name, os.path.join(args.output, "manifest"))
    os.chmod(os.path.join(args.output, "manifest"), 0o644)
    os.remove(stripped)
    print("collect-runtime: %d files, %d libraries, %.1f MB -> %.1f MB (zstd -%d)" % (
        len(files), len(carried), total / 1e6,
        os.path.getsize(os.path.join(args.output, "files.zst")) / 1e6, args.level))


if __name__ == "__main__":
    main()

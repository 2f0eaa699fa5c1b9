#!/usr/bin/env python3
"""The mail module's seam: it exports its interface number and its entry and nothing else, and
holds no copy of core's globals (program state that would silently split in two: a second
loader, a second pool, a second flag the program sets and the module never sees).

usage: module-symbols.py libquillmere_mail.so libquillmere_core.a
"""
import subprocess
import sys

EXPORTS = {"quillmereMailModuleInterface", "quillmereMailModule"}

# Tables built once and only read afterwards: a copy in the module changes nothing. Anything
# else of core's that holds state must stay in the program.
READ_ONLY_TABLES = (
    "HtmlCharset::(anonymous namespace)::metaCharset(QByteArrayView)::meta",
    "HtmlCharset::(anonymous namespace)::isPlain(QByteArray const&)::plain",
    "(anonymous namespace)::closesByItself(QByteArray const&)::names",
    "(anonymous namespace)::holdsRawText(QByteArray const&)::names",
)

# Objects the compiler and the runtime make for every library.
RUNTIME = ("vtable for ", "typeinfo for ", "typeinfo name for ", "DW.ref.", "_DYNAMIC",
           "_GLOBAL_OFFSET_TABLE_", "__dso_handle", "__TMC_END__", "completed.",
           "__FRAME_END__", "__GNU_EH_FRAME_HDR", "qt_version_tag")


def symbols(args):
    out = subprocess.run(["nm", "--defined-only", "-C"] + args, check=True,
                         capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and len(parts[1]) == 1:
            found.setdefault(parts[2], set()).add(parts[1])
    return found


def data(found):
    return {name for name, kinds in found.items()
            if kinds & set("bBdDu") and not name.startswith(RUNTIME)}


def main():
    module, core = sys.argv[1], sys.argv[2]
    failures = []
    exported = set(symbols(["-D", module]))
    if exported != EXPORTS:
        failures.append("exports %s, not %s" % (sorted(exported), sorted(EXPORTS)))
    shared = data(symbols([module])) & data(symbols([core]))
    for name in sorted(shared):
        plain = name.removeprefix("guard variable for ")
        if plain not in READ_ONLY_TABLES:
            failures.append("holds core's global: " + name)
    for failure in failures:
        print(module + " " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

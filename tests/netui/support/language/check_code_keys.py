#!/usr/bin/env python3
"""Every language text the program's code looks up must be in English.lng.

Scans the sources below netui/ for the lookups (GetLangString, GetLangStringJoined, GetLangLine,
GetLangText, SetLangText) and for small wrappers around them (a function whose body looks up a
fixed section with its own parameter as the key), resolves section and key where they are string
literals or constants of the same file, and checks each pair against the English file.
Prints the missing pairs and exits 1 when there are any.
"""
import pathlib
import re
import sys

LOOKUPS = {"GetLangString": 0, "GetLangStringJoined": 0, "GetLangLine": 0, "GetLangText": 0, "SetLangText": 3}
LITERAL = re.compile(r'^u"((?:[^"\\]|\\.)*)"$')


def split_args(text, start):
    """The top-level arguments of the call whose '(' is at text[start]."""
    depth, args, current, i, quote = 0, [], [], start, False
    while i < len(text):
        c = text[i]
        if quote:
            current.append(c)
            if c == "\\":
                current.append(text[i + 1])
                i += 1
            elif c == '"':
                quote = False
        elif c == '"':
            quote = True
            current.append(c)
        elif c in "([{":
            depth += 1
            if depth > 1:
                current.append(c)
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(current).strip())
                return args
            current.append(c)
        elif c == "," and depth == 1:
            args.append("".join(current).strip())
            current = []
        else:
            current.append(c)
        i += 1
    return args


def resolve(arg, constants):
    m = LITERAL.match(arg)
    if m:
        return m.group(1)
    return constants.get(arg)


def scan(source):
    constants = dict(re.findall(r'\b(k\w+)\s*=\s*u"((?:[^"\\]|\\.)*)"', source))
    pairs, wrappers = set(), {}
    # Wrappers: `... Name(std::u16string_view key, ...) { ... Lookup(kSection, key, ...` .
    for m in re.finditer(r'\b(\w+)\s*\(\s*(?:const\s+)?std::u16string(?:_view)?&?\s+(\w+)[^)]*\)\s*\{', source):
        name, param = m.group(1), m.group(2)
        body = source[m.end():source.find("\n}", m.end())]
        for lookup, sect_index in LOOKUPS.items():
            for call in re.finditer(r'\b%s\s*\(' % lookup, body):
                args = split_args(body, call.end() - 1)
                if len(args) > sect_index + 1 and args[sect_index + 1] == param:
                    section = resolve(args[sect_index], constants)
                    if section is not None:
                        wrappers[name] = section
    for lookup, sect_index in list(LOOKUPS.items()) + [(w, None) for w in wrappers]:
        for call in re.finditer(r'(?<![\w:])%s\s*\(' % lookup, source):
            args = split_args(source, call.end() - 1)
            if sect_index is None:
                section, key = wrappers[lookup], resolve(args[0], constants) if args else None
            elif len(args) > sect_index + 1:
                section, key = resolve(args[sect_index], constants), resolve(args[sect_index + 1], constants)
            else:
                continue
            if section is not None and key is not None:
                pairs.add((section, key))
    return pairs


def english_keys(path):
    text = path.read_bytes().decode("utf-16")
    keys, section = set(), None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and "]" in line:
            section = line[1:line.index("]")].strip().lower()
        elif "=" in line and section is not None and not line.startswith(";"):
            keys.add((section, line.split("=", 1)[0].strip().lower()))
    return keys


def main():
    root = pathlib.Path(sys.argv[1])
    english = english_keys(root / "netui/language/English/English.lng")
    found, missing = 0, []
    for path in sorted((root / "netui").rglob("*")):
        if path.suffix not in (".cpp", ".h") or path.name.startswith("language."):
            continue
        for section, key in sorted(scan(path.read_text(encoding="utf-8"))):
            found += 1
            if (section.lower(), key.lower()) not in english:
                missing.append(f"{path.relative_to(root)}: [{section}] {key}")
    for line in missing:
        print("missing in English.lng:", line)
    print(f"language keys looked up in the code: {found} found, {len(missing)} missing from English.lng")
    return 1 if missing or found == 0 else 0


if __name__ == "__main__":
    sys.exit(main())

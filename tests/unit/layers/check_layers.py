#!/usr/bin/env python3
"""Checks every #include line under a source tree against the layer table of
docs/architecture.md: a file may include its own layer, the layers its row lists (and what
they may include in turn), and the Qt modules its row names.

usage: check_layers.py TABLE_FILE SOURCE_ROOT QT_INCLUDE_ROOT
Prints one line per refused include and exits 1 when there is any."""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = ('.h', '.cpp')


def read_table(path):
    """{layer: (lower layers, Qt modules)} and the set of layers still to come."""
    layers, coming = {}, set()
    in_table = False
    with open(path, encoding='utf-8') as f:
        for line in f:
            if line.startswith('## '):
                in_table = line.strip() == '## Layers'
                continue
            if not in_table or not line.startswith('| `'):
                continue
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            names = re.findall(r'`([^`]+)`', cells[0])
            if 'coming' in cells[1]:
                coming.update(names)
                continue
            lower = re.findall(r'`([^`]+)`', cells[1])
            qt = set(cells[2].replace(',', ' ').split())
            for name in names:
                layers[name] = (lower, qt)
    return layers, coming


def reachable(layers):
    """Each layer with every layer below it."""
    below = {}

    def visit(name, trail):
        if name in below:
            return below[name]
        if name in trail:
            sys.exit('the layer table has a cycle through ' + name)
        found = set()
        for lower in layers.get(name, ((), ()))[0]:
            found |= {lower} | visit(lower, trail | {name})
        below[name] = found
        return found

    for name in layers:
        visit(name, frozenset())
    return below


def layer_of(path, names):
    """The longest layer name that is a folder prefix of path (relative to the source root)."""
    best = None
    for name in names:
        if path == name or path.startswith(name + '/'):
            if best is None or len(name) > len(best):
                best = name
    return best


def qt_modules(qt_root):
    """{header name: module} for the Qt class headers, e.g. QWidget -> Widgets."""
    modules = {}
    for entry in sorted(os.listdir(qt_root)):
        folder = os.path.join(qt_root, entry)
        if entry.startswith('Qt') and os.path.isdir(folder):
            for header in os.listdir(folder):
                modules.setdefault(header, entry[2:])
    return modules


def main():
    table_path, source_root, qt_root = sys.argv[1:4]
    layers, coming = read_table(table_path)
    if not layers:
        sys.exit('no layer table in ' + table_path)
    below = reachable(layers)
    headers = qt_modules(qt_root)
    known = set(layers) | coming
    refused = []
    for folder, _, files in os.walk(source_root):
        for file in sorted(files):
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.relpath(os.path.join(folder, file), source_root)
            layer = layer_of(path, known)
            if layer is None:
                refused.append(f'{path}: its folder has no row in the layer table')
                continue
            if layer in coming:
                refused.append(f'{path}: the layer table marks {layer} as coming')
                continue
            lower, qt = layers[layer]
            with open(os.path.join(folder, file), encoding='utf-8') as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quote, name = match.groups()
                    where = f'{path}:{number}: {layer} includes {name}'
                    if quote == '"':
                        if '/' not in name:
                            continue  # a generated header beside the file (ui_*.h)
                        target = layer_of(name, known)
                        if target is None:
                            refused.append(where + ', which is in no layer')
                        elif target != layer and target not in below[layer]:
                            refused.append(where + f', a layer it may not include ({target})')
                        continue
                    module = name.split('/')[0][2:] if name.startswith('Qt') and '/' in name \
                        else headers.get(name)
                    if module is not None and module not in qt:
                        refused.append(where + f', of Qt {module}, which the layer may not use')
    for line in refused:
        print('refused: ' + line)
    return 1 if refused else 0


if __name__ == '__main__':
    sys.exit(main())

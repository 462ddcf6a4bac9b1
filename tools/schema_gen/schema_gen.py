#!/usr/bin/env python3
"""Turns the webcast schema description (harbex_live/schema/*.proto) into C++.

  schema_gen.py cpp --out DIR FILE...      typed records, field readers, the
                                           decode/encode entry points
  schema_gen.py proto --out FILE --package NAME [--unpacked] [--code-size] FILE...
                                           one proto3 file for libprotobuf (the
                                           benchmark, the reference-bytes test)

The description is a proto3-like text: `message Name { TYPE name = TAG; }`,
with `repeated`, `map<K, V>` and `[packed]`, `//` comments, and the markers
`root` (own decode operation), `top` (selected by method name; `also "Name"`
adds a method name), `encode` (written) and `view` (also read in place, see
below) before `message`.

A `view` type gets a second record, NameView, read by the same rules with the
same errors, whose texts and byte strings point into the input instead of
being copied (std::string_view, ByteView); a view holds numbers, texts, bytes,
maps of those and lists of other view types. A root view type has a decode
operation of its own.

The generated code holds no reading rule: each record gets a switch from tag
to field that calls the one generic reader (wire_reader.h); written types get
their field list for the one generic writer (wire_writer.h).
"""
import argparse
import os
import re
import sys

SCALARS = {
    'int32': 'std::int32_t',
    'int64': 'std::int64_t',
    'uint64': 'std::uint64_t',
    'bool': 'bool',
    'string': 'std::string',
    'bytes': 'Bytes',
}
NUMBERS = {'int32', 'int64', 'uint64', 'bool'}
MAP_KEYS = {'int64', 'string'}

CPP_KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast
continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
explicit export extern false float for friend goto if inline int long mutable namespace new
noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while xor xor_eq'''.split())

HEAD_RE = re.compile(r'^((?:(?:root|top|encode|view)\s+)*)message\s+(\w+)((?:\s+also\s+"[^"]+")*)\s*\{\s*$')
FIELD_RE = re.compile(
    r'^\s*(repeated\s+)?(map<\s*(\w+)\s*,\s*(\w+)\s*>|\w+)\s+(\w+)\s*=\s*(\d+)\s*(\[packed\])?\s*;\s*(?://\s*(.*))?$')


class SchemaError(Exception):
    pass


class Field:
    def __init__(self, tag, name, kind, type_, key=None, packed=False, note=''):
        self.tag = tag
        self.name = name  # as in the description (and in error contexts)
        self.kind = kind  # 'scalar', 'message', 'repeated', 'map'
        self.type = type_  # element / value type name
        self.key = key
        self.packed = packed
        self.note = note

    @property
    def member(self):
        return self.name + '_' if self.name in CPP_KEYWORDS else self.name

    @property
    def context_name(self):
        # Error contexts spell a field called `type` as "r#type".
        return 'r#type' if self.name == 'type' else self.name


class Message:
    def __init__(self, name, module, markers, methods, doc, line):
        self.name = name
        self.module = module
        self.root = 'root' in markers
        self.top = 'top' in markers
        self.encode = 'encode' in markers
        self.view = 'view' in markers
        self.methods = ([name] if self.top else []) + methods
        self.doc = doc
        self.line = line
        self.fields = []


def parse(paths):
    messages = []
    for path in paths:
        module = os.path.splitext(os.path.basename(path))[0]
        current = None
        doc = []
        with open(path, encoding='utf-8') as f:
            for number, raw in enumerate(f, 1):
                where = '%s:%d' % (path, number)
                line = raw.rstrip('\n')
                stripped = line.strip()
                if current is None:
                    if not stripped:
                        doc = []
                        continue
                    if stripped.startswith('//'):
                        doc.append(stripped[2:].strip())
                        continue
                    m = HEAD_RE.match(stripped)
                    if not m:
                        raise SchemaError('%s: expected a message: %s' % (where, stripped))
                    markers = m.group(1).split()
                    methods = re.findall(r'"([^"]+)"', m.group(3))
                    current = Message(m.group(2), module, markers, methods, doc, where)
                    doc = []
                    continue
                if stripped == '}':
                    messages.append(current)
                    current = None
                    continue
                if not stripped or stripped.startswith('//'):
                    continue
                m = FIELD_RE.match(line)
                if not m:
                    raise SchemaError('%s: cannot read field: %s' % (where, stripped))
                repeated, type_, key, value, name, tag, packed, note = m.groups()
                tag = int(tag)
                if key:
                    field = Field(tag, name, 'map', value, key=key, note=note or '')
                elif repeated:
                    field = Field(tag, name, 'repeated', type_, packed=bool(packed), note=note or '')
                else:
                    field = Field(tag, name, 'scalar' if type_ in SCALARS else 'message', type_, note=note or '')
                if packed and not (repeated and type_ in ('int32', 'int64')):
                    raise SchemaError('%s: [packed] is for repeated int32 or int64' % where)
                if repeated and type_ in ('int32', 'int64') and not packed:
                    raise SchemaError('%s: repeated numbers are marked [packed]' % where)
                if repeated and type_ in ('uint64', 'bool'):
                    raise SchemaError('%s: repeated %s is not supported' % (where, type_))
                current.fields.append((field, where))
        if current is not None:
            raise SchemaError('%s: message %s is not closed' % (path, current.name))
    return check(messages)


def check(messages):
    by_name = {}
    for msg in messages:
        if msg.name in by_name:
            raise SchemaError('%s: message %s is defined twice' % (msg.line, msg.name))
        by_name[msg.name] = msg
    methods = set()
    for msg in messages:
        tags, names = set(), set()
        plain = []
        for field, where in msg.fields:
            if not 1 <= field.tag <= 536870911:
                raise SchemaError('%s: tag out of range' % where)
            if field.tag in tags or field.name in names:
                raise SchemaError('%s: tag or name used twice in %s' % (where, msg.name))
            tags.add(field.tag)
            names.add(field.name)
            if field.kind == 'map':
                if field.key not in MAP_KEYS:
                    raise SchemaError('%s: map keys are int64 or string' % where)
                if field.type not in SCALARS and field.type not in by_name:
                    raise SchemaError('%s: unknown type %s' % (where, field.type))
            elif field.type not in SCALARS and field.type not in by_name:
                raise SchemaError('%s: unknown type %s' % (where, field.type))
            if msg.view and (field.kind == 'message' or
                             (field.kind == 'repeated' and field.type in SCALARS) or
                             (field.kind == 'repeated' and not by_name[field.type].view) or
                             (field.kind == 'map' and field.type not in SCALARS)):
                raise SchemaError('%s: a view type holds numbers, texts, bytes, maps of them and '
                                  'lists of view types' % where)
            if msg.encode and (field.kind in ('message', 'repeated') or
                               (field.kind == 'map' and field.type not in SCALARS)):
                raise SchemaError('%s: a written type holds numbers, texts, bytes and maps of them' % where)
            plain.append(field)
        msg.fields = plain
        for method in msg.methods:
            if method in methods:
                raise SchemaError('%s: method name %s is used twice' % (msg.line, method))
            methods.add(method)
    return messages


def deps(msg):
    out = []
    for f in msg.fields:
        if f.type not in SCALARS and f.type != msg.name and f.type not in out:
            out.append(f.type)
    return out


def ordered(messages):
    """Definition order: every record after the records it holds."""
    by_name = {m.name: m for m in messages}
    done, busy, out = set(), set(), []

    def visit(msg):
        if msg.name in done:
            return
        if msg.name in busy:
            raise SchemaError('records hold each other in a cycle through %s' % msg.name)
        busy.add(msg.name)
        for d in deps(msg):
            visit(by_name[d])
        busy.discard(msg.name)
        done.add(msg.name)
        out.append(msg)

    for msg in messages:
        visit(msg)
    return out


VIEW_SCALARS = dict(SCALARS, string='std::string_view', bytes='ByteView')


def view_name(name):
    return name + 'View'


def cpp_type(field, view=False):
    if view:
        if field.kind == 'scalar':
            return VIEW_SCALARS[field.type]
        if field.kind == 'repeated':
            return 'std::vector<%s>' % view_name(field.type)
        return 'std::map<%s, %s>' % (VIEW_SCALARS[field.key], VIEW_SCALARS[field.type])
    if field.kind == 'scalar':
        return SCALARS[field.type]
    if field.kind == 'message':
        return 'Opt<%s>' % field.type
    if field.kind == 'repeated':
        return 'std::vector<%s>' % SCALARS.get(field.type, field.type)
    return 'std::map<%s, %s>' % (SCALARS[field.key], SCALARS.get(field.type, field.type))


def cpp_init(field):
    if field.kind == 'scalar' and field.type in NUMBERS:
        return ' = false' if field.type == 'bool' else ' = 0'
    return ''


def wrap_comment(text, indent, width=100):
    words = text.split()
    lines, line = [], ''
    for w in words:
        if line and len(indent) + 3 + len(line) + 1 + len(w) > width:
            lines.append(line)
            line = w
        else:
            line = (line + ' ' + w) if line else w
    if line:
        lines.append(line)
    return ['%s// %s' % (indent, l) for l in lines]


BANNER = '// Generated by tools/schema_gen/schema_gen.py from harbex_live/schema/*.proto. Do not edit.\n'


def gen_records(messages):
    o = [BANNER, '#pragma once', '// The typed records of the webcast schema, one struct per message type.',
         '#include <cstdint>', '#include <map>', '#include <string>', '#include <string_view>', '#include <vector>', '',
         '#include "harbex_live/schema/value_types.h"', '', 'namespace harbex_live::schema {', '']
    for msg in messages:
        o.append('struct %s;' % msg.name)
    o.append('')
    views = [m for m in ordered(messages) if m.view]
    if views:
        o.append('// Views: the same records read in place. Their texts and byte strings point into')
        o.append('// the decoded input, which must outlive them.')
        o.append('')
    for msg in views:
        o.append('struct %s {' % view_name(msg.name))
        for f in msg.fields:
            o.append('  %s %s%s;  // %d' % (cpp_type(f, view=True), f.member, cpp_init(f), f.tag))
        o.append('};')
        o.append('')
    for msg in ordered(messages):
        if msg.doc:
            o += wrap_comment(' '.join(msg.doc), '')
        o.append('struct %s {' % msg.name)
        for f in msg.fields:
            decl = '  %s %s%s;' % (cpp_type(f), f.member, cpp_init(f))
            o.append(decl + ('  // %d: %s' % (f.tag, f.note) if f.note else '  // %d' % f.tag))
        o.append('')
        o.append('  bool operator==(const %s&) const = default;' % msg.name)
        o.append('};')
        o.append('')
    o.append('}  // namespace harbex_live::schema')
    return '\n'.join(o) + '\n'


def gen_merge_header(messages):
    o = [BANNER, '#pragma once', '// Field readers of every record type (internal to the schema library).',
         '#include <cstdint>', '', '#include "harbex_live/schema/gen/records.h"',
         '#include "harbex_live/schema/wire_reader.h"', '', 'namespace harbex_live::schema {', '']
    for msg in messages:
        for name in [msg.name] + ([view_name(msg.name)] if msg.view else []):
            o.append('bool merge_field(%s& m, std::uint32_t tag, wire::WireType wt, wire::Reader& r, int budget);'
                     % name)
    o += ['', '}  // namespace harbex_live::schema']
    return '\n'.join(o) + '\n'


def gen_readers(messages, module):
    o = [BANNER, '// Field readers of the records of module `%s`.' % module,
         '#include "harbex_live/schema/gen/merge.h"', '', 'namespace harbex_live::schema {', '',
         'using wire::read_field;', '']
    for msg in messages:
        if msg.module != module:
            continue
        unused = '[[maybe_unused]] ' if not msg.fields else ''
        # A view reads the same fields with the same error contexts.
        for name in [msg.name] + ([view_name(msg.name)] if msg.view else []):
            o.append('bool merge_field(%s%s& m, std::uint32_t tag, wire::WireType wt, wire::Reader& r, int budget) {'
                     % (unused, name))
            o.append('  switch (tag) {')
            for f in msg.fields:
                o.append('    case %d: return read_field(r, wt, budget, m.%s) || r.context("%s", "%s");'
                         % (f.tag, f.member, msg.name, f.context_name))
            o.append('    default: return wire::skip_field(r, wt, tag, budget);')
            o.append('  }')
            o.append('}')
            o.append('')
    o.append('}  // namespace harbex_live::schema')
    return '\n'.join(o) + '\n'


def top_types(messages):
    return [m for m in messages if m.top]


def decodable_names(messages):
    names = [m.name for m in messages if m.root or m.top]
    return names + [view_name(m.name) for m in messages if m.root and m.view]


def gen_api_header(messages):
    tops = top_types(messages)
    decodable = decodable_names(messages)
    encodable = [m for m in messages if m.encode]
    o = [BANNER, '#pragma once', '// Decode and encode entry points of the webcast schema.',
         '#include <cstddef>', '#include <cstdint>', '#include <optional>', '#include <span>',
         '#include <string_view>', '#include <type_traits>', '#include <variant>', '#include <vector>', '',
         '#include "harbex_live/schema/decode_error.h"', '#include "harbex_live/schema/gen/records.h"', '',
         'namespace harbex_live::schema {', '',
         '// Types with a decode operation of their own: the frame, the response and every',
         '// service message that a method name selects, and the views of the first two (read',
         '// in place: the bytes must outlive the view).',
         'template <class T>', 'inline constexpr bool is_decodable_v = false;']
    for name in decodable:
        o.append('template <>\ninline constexpr bool is_decodable_v<%s> = true;' % name)
    o += ['',
          '// Reads `bytes` as one whole message of type T (no length prefix) under the',
          '// nesting budget of 100. Any failure fails the whole decode.',
          'template <class T>', '  requires is_decodable_v<T>',
          'DecodeResult<T> decode(std::span<const std::uint8_t> bytes);', '',
          '// The service messages, one per type; the method name of a WebcastMessage selects one.',
          'enum class MessageKind : std::uint8_t {']
    for m in tops:
        o.append('  %s,' % m.name)
    o += ['};', '', 'inline constexpr std::size_t kMessageKindCount = %d;' % len(tops), '',
          '// A decoded service message; the alternative index is the MessageKind.',
          'using AnyMessage = std::variant<']
    o.append(',\n'.join('    %s' % m.name for m in tops) + '>;')
    o += ['',
          '// The type that a method name selects: the type name itself, and "RoomVerifyMessage"',
          '// for WebcastRoomVerifyMessage. std::nullopt for a name outside the index.',
          'std::optional<MessageKind> message_kind(std::string_view method) noexcept;', '',
          '// The type name of a kind, for example "WebcastGiftMessage".',
          'std::string_view type_name(MessageKind kind) noexcept;', '',
          '// Decodes the payload of one WebcastMessage as the type of `kind`.',
          'DecodeResult<AnyMessage> decode_message(MessageKind kind, std::span<const std::uint8_t> bytes);',
          '', '// The written types: a new byte string with the encoding. Cannot fail.']
    for m in encodable:
        o.append('std::vector<std::uint8_t> encode_to_vec(const %s& message);' % m.name)
    o += ['', '}  // namespace harbex_live::schema']
    return '\n'.join(o) + '\n'


def gen_api_source(messages):
    tops = top_types(messages)
    decodable = decodable_names(messages)
    encodable = [m for m in messages if m.encode]
    o = [BANNER, '#include <algorithm>', '#include <array>', '#include <utility>', '',
         '#include "harbex_live/schema/gen/api.h"', '#include "harbex_live/schema/gen/merge.h"',
         '#include "harbex_live/schema/gen/visit_fields.h"',
         '#include "harbex_live/schema/wire_writer.h"', '', 'namespace harbex_live::schema {', '',
         'template <class T>', '  requires is_decodable_v<T>',
         'DecodeResult<T> decode(std::span<const std::uint8_t> bytes) {',
         '  DecodeResult<T> out{std::in_place};', '  DecodeError error;',
         '  if (!wire::read_message(bytes.data(), bytes.size(), *out, error)) return std::unexpected(std::move(error));',
         '  return out;', '}', '']
    for name in decodable:
        o.append('template DecodeResult<%s> decode<%s>(std::span<const std::uint8_t>);' % (name, name))
    names = sorted((method, m.name) for m in tops for method in m.methods)
    o += ['', 'namespace {', '',
          'struct MethodEntry {', '  std::string_view method;', '  MessageKind kind;', '};', '',
          '// Sorted by method name.',
          'constexpr std::array<MethodEntry, %d> kMethods{{' % len(names)]
    for method, name in names:
        o.append('    {"%s", MessageKind::%s},' % (method, name))
    o += ['}};', '', 'constexpr std::array<std::string_view, %d> kTypeNames{{' % len(tops)]
    for m in tops:
        o.append('    "%s",' % m.name)
    o += ['}};', '', '}  // namespace', '',
          'std::optional<MessageKind> message_kind(std::string_view method) noexcept {',
          '  auto it = std::lower_bound(kMethods.begin(), kMethods.end(), method,',
          '                             [](const MethodEntry& e, std::string_view m) { return e.method < m; });',
          '  if (it == kMethods.end() || it->method != method) return std::nullopt;',
          '  return it->kind;', '}', '',
          'std::string_view type_name(MessageKind kind) noexcept {',
          '  const auto i = static_cast<std::size_t>(kind);',
          '  return i < kTypeNames.size() ? kTypeNames[i] : std::string_view{};', '}', '',
          'namespace {', 'template <class T>',
          'DecodeResult<AnyMessage> decode_as(std::span<const std::uint8_t> bytes) {',
          '  auto decoded = decode<T>(bytes);',
          '  if (!decoded) return std::unexpected(std::move(decoded.error()));',
          '  return AnyMessage{std::in_place_type<T>, std::move(*decoded)};', '}', '}  // namespace', '',
          'DecodeResult<AnyMessage> decode_message(MessageKind kind, std::span<const std::uint8_t> bytes) {',
          '  switch (kind) {']
    for m in tops:
        o.append('    case MessageKind::%s: return decode_as<%s>(bytes);' % (m.name, m.name))
    o += ['  }', '  return std::unexpected(DecodeError{"unknown message kind", {}});', '}', '']
    for m in encodable:
        o.append('std::vector<std::uint8_t> encode_to_vec(const %s& message) { return wire::encode(message); }'
                 % m.name)
        o.append('')
    o.append('}  // namespace harbex_live::schema')
    return '\n'.join(o) + '\n'


def gen_visit_fields(messages):
    o = [BANNER, '#pragma once',
         '// visit_fields(record, f) calls f(tag, field) for every field of a record in',
         '// ascending tag order: the field list a writer walks.',
         '#include "harbex_live/schema/gen/records.h"', '', 'namespace harbex_live::schema {', '']
    for m in messages:
        unused = '[[maybe_unused]] ' if not m.fields else ''
        o.append('template <class F>')
        o.append('void visit_fields(%sconst %s& m, %sF& f) {' % (unused, m.name, unused))
        for fld in sorted(m.fields, key=lambda x: x.tag):
            o.append('  f(%d, m.%s);' % (fld.tag, fld.member))
        o.append('}')
        o.append('')
    o.append('}  // namespace harbex_live::schema')
    return '\n'.join(o) + '\n'


def gen_by_name(messages):
    o = [BANNER, '#include <algorithm>', '#include <array>', '',
         '#include "harbex_live/schema/gen/merge.h"', '#include "harbex_live/schema/record_by_name.h"', '',
         'namespace harbex_live::schema {', '', 'namespace {', '',
         'template <class T>',
         'DecodeResult<void> read_as(std::span<const std::uint8_t> bytes) {',
         '  T record{};', '  DecodeError error;',
         '  if (!wire::read_message(bytes.data(), bytes.size(), record, error)) return std::unexpected(std::move(error));',
         '  return {};', '}', '',
         'struct Entry {', '  std::string_view name;',
         '  DecodeResult<void> (*read)(std::span<const std::uint8_t>);', '};', '',
         'constexpr std::array<Entry, %d> kRecords{{' % len(messages)]
    for name in sorted(m.name for m in messages):
        o.append('    {"%s", &read_as<%s>},' % (name, name))
    o += ['}};', '', '}  // namespace', '',
          'std::optional<DecodeResult<void>> decode_record_by_name(std::string_view type_name,',
          '                                                        std::span<const std::uint8_t> bytes) {',
          '  auto it = std::lower_bound(kRecords.begin(), kRecords.end(), type_name,',
          '                             [](const Entry& e, std::string_view n) { return e.name < n; });',
          '  if (it == kRecords.end() || it->name != type_name) return std::nullopt;',
          '  return it->read(bytes);', '}', '',
          'std::vector<std::string_view> record_type_names() {',
          '  std::vector<std::string_view> out;',
          '  for (const auto& e : kRecords) out.push_back(e.name);', '  return out;', '}', '',
          '}  // namespace harbex_live::schema']
    return '\n'.join(o) + '\n'


def gen_proto(messages, package, unpacked=False, code_size=False):
    o = ['// Generated by tools/schema_gen/schema_gen.py from harbex_live/schema/*.proto. Do not edit.',
         'syntax = "proto3";', 'package %s;' % package,
         'option optimize_for = %s;' % ('CODE_SIZE' if code_size else 'SPEED'), '']
    for msg in messages:
        o.append('message %s {' % msg.name)
        for f in msg.fields:
            if f.kind == 'map':
                t = 'map<%s, %s>' % (f.key, f.type)
            elif f.kind == 'repeated':
                t = 'repeated ' + f.type
            else:
                t = f.type
            option = (' [packed = false]' if unpacked else ' [packed = true]') if f.packed else ''
            o.append('  %s %s = %d%s;' % (t, f.name, f.tag, option))
        o.append('}')
        o.append('')
    return '\n'.join(o)


def write_file(path, text):
    os.makedirs(os.path.dirname(path) or '.', exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('mode', choices=['cpp', 'proto'])
    ap.add_argument('--out', required=True)
    ap.add_argument('--package', default='webcast')
    ap.add_argument('--unpacked', action='store_true',
                    help='proto mode: write the [packed] number lists unpacked (one tag per number)')
    ap.add_argument('--code-size', action='store_true',
                    help='proto mode: ask libprotobuf for small generated code (same bytes, slower)')
    ap.add_argument('files', nargs='+')
    args = ap.parse_args()
    try:
        messages = parse(args.files)
    except (SchemaError, OSError) as e:
        print('schema_gen: %s' % e, file=sys.stderr)
        return 1
    if args.mode == 'proto':
        write_file(args.out, gen_proto(messages, args.package, args.unpacked, args.code_size))
        return 0
    out = args.out
    write_file(os.path.join(out, 'records.h'), gen_records(messages))
    write_file(os.path.join(out, 'merge.h'), gen_merge_header(messages))
    write_file(os.path.join(out, 'api.h'), gen_api_header(messages))
    write_file(os.path.join(out, 'api.cpp'), gen_api_source(messages))
    write_file(os.path.join(out, 'by_name.cpp'), gen_by_name(messages))
    write_file(os.path.join(out, 'visit_fields.h'), gen_visit_fields(messages))
    for module in sorted({m.module for m in messages}):
        write_file(os.path.join(out, 'read_%s.cpp' % module), gen_readers(messages, module))
    return 0


if __name__ == '__main__':
    sys.exit(main())

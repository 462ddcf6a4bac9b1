// Build-time generator of the embedded page table.
//
//   velmo_embed_pages --input DIR --source OUT.cpp --blob OUT.bin --symbol ns::name
//
// Compresses every regular file below DIR with Brotli into one blob and writes
// a C++ source that carries the blob (through the assembler's .incbin) and the
// path-sorted table of entries, answered by `const EmbeddedPageTable& name()`
// in namespace `ns`. A missing DIR gives an empty table. The output depends
// only on the files' paths and bytes, so builds are reproducible.
#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string path;
  std::string content_type;
  std::size_t offset = 0;
  std::size_t size = 0;
  std::size_t raw_size = 0;
};

std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Content type by extension; `text` tells whether the bytes are worth the
// slowest, best compression.
std::string content_type_for(const std::string& path, bool& text) {
  static const std::map<std::string, std::pair<const char*, bool>> types = {
      {".html", {"text/html; charset=utf-8", true}},
      {".htm", {"text/html; charset=utf-8", true}},
      {".js", {"application/javascript; charset=utf-8", true}},
      {".mjs", {"application/javascript; charset=utf-8", true}},
      {".css", {"text/css; charset=utf-8", true}},
      {".json", {"application/json", true}},
      {".map", {"application/json", true}},
      {".lottie", {"application/json", false}},
      {".txt", {"text/plain; charset=utf-8", true}},
      {".xml", {"application/xml", true}},
      {".svg", {"image/svg+xml", true}},
      {".png", {"image/png", false}},
      {".jpg", {"image/jpeg", false}},
      {".jpeg", {"image/jpeg", false}},
      {".gif", {"image/gif", false}},
      {".webp", {"image/webp", false}},
      {".ico", {"image/x-icon", true}},
      {".woff2", {"font/woff2", false}},
      {".woff", {"font/woff", false}},
      {".ttf", {"font/ttf", true}},
      {".otf", {"font/otf", true}},
      {".mp3", {"audio/mpeg", false}},
      {".wav", {"audio/wav", false}},
      {".ogg", {"audio/ogg", false}},
      {".mp4", {"video/mp4", false}},
      {".webm", {"video/webm", false}},
      {".wasm", {"application/wasm", true}},
  };
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    if (auto it = types.find(lower(path.substr(dot))); it != types.end()) {
      text = it->second.second;
      return it->second.first;
    }
  }
  text = false;
  return "application/octet-stream";
}

bool compress(const std::string& in, bool text, std::string& out) {
  std::size_t size = BrotliEncoderMaxCompressedSize(in.size());
  if (size == 0) size = in.size() + 1024;
  out.resize(size);
  const int quality = text ? BROTLI_MAX_QUALITY : 5;
  const auto ok = BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC,
                                        in.size(), reinterpret_cast<const std::uint8_t*>(in.data()), &size,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return ok == BROTLI_TRUE;
}

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// A C++ string literal holding `s` exactly.
std::string literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

bool write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

int usage() {
  std::cerr << "usage: velmo_embed_pages --input DIR --source OUT.cpp --blob OUT.bin --symbol ns::name\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  for (const char* k : {"--input", "--source", "--blob", "--symbol"})
    if (!args.contains(k)) return usage();
  const fs::path input = args["--input"];
  const std::string symbol = args["--symbol"];

  std::vector<std::string> files;
  std::error_code ec;
  if (fs::is_directory(input, ec)) {
    for (auto it = fs::recursive_directory_iterator(input, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), input, ec).generic_string());
    }
    if (ec) {
      std::cerr << "velmo_embed_pages: " << input << ": " << ec.message() << "\n";
      return 1;
    }
  }
  std::sort(files.begin(), files.end());

  // The files are read and compressed on as many threads as there are
  // processors, largest first (the best Brotli quality takes seconds for the
  // largest scripts); the blob then joins them in path order, so the output
  // does not depend on which finished first.
  struct Packed {
    Entry entry;  // all but its place in the blob
    std::string bytes;
    std::string error;
  };
  std::vector<Packed> packed(files.size());
  std::vector<std::size_t> order(files.size());
  std::vector<std::uintmax_t> sizes(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    order[i] = i;
    std::error_code unknown;  // a file that cannot be read is reported below
    sizes[i] = fs::file_size(input / files[i], unknown);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t k = next++; k < files.size(); k = next++) {
      const std::size_t i = order[k];
      std::ifstream f(input / files[i], std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      if (!f) {
        packed[i].error = "cannot read " + (input / files[i]).string();
        continue;
      }
      const std::string raw = ss.str();
      Entry& e = packed[i].entry;
      e.path = files[i];
      bool text = false;
      e.content_type = content_type_for(files[i], text);
      e.raw_size = raw.size();
      if (!compress(raw, text, packed[i].bytes)) packed[i].error = "cannot compress " + files[i];
    }
  };
  {
    const std::size_t count = std::min<std::size_t>(files.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::jthread> workers;
    for (std::size_t t = 1; t < count; ++t) workers.emplace_back(work);
    work();
  }

  std::string blob;
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!packed[i].error.empty()) {
      std::cerr << "velmo_embed_pages: " << packed[i].error << "\n";
      return 1;
    }
    Entry e = std::move(packed[i].entry);
    e.offset = blob.size();
    e.size = packed[i].bytes.size();
    blob += packed[i].bytes;
    entries.push_back(std::move(e));
  }

  // Namespaces and function name from the qualified symbol.
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const auto pos = symbol.find("::", start);
    parts.push_back(symbol.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
    if (pos == std::string::npos) break;
    start = pos + 2;
  }
  const std::string function = parts.back();
  parts.pop_back();
  std::string label = "velmo_pages_blob";
  for (const auto& p : parts) label += "_" + p;
  label += "_" + function;

  const fs::path blob_path = fs::absolute(args["--blob"]);
  const fs::path source_path = args["--source"];
  for (const auto& out : {blob_path, source_path}) {
    if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
    if (ec) {
      std::cerr << "velmo_embed_pages: cannot create " << out.parent_path() << ": " << ec.message() << "\n";
      return 1;
    }
  }
  std::ostringstream src;
  src << "// Generated by velmo_embed_pages: " << entries.size() << " files, " << blob.size()
      << " compressed bytes. Do not edit.\n"
      << "#include \"tools/embed_pages/embedded_pages.h\"\n\n";
  std::string asm_path;
  for (char c : blob_path.string()) {
    if (c == '"' || c == '\\') asm_path += '\\';
    asm_path += c;
  }
  // The blob's hash sits in the code (not only in a comment) so that a
  // compiler cache never reuses an object built from other bytes.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(blob)));
  const std::string asm_text = "# " + std::to_string(blob.size()) + " bytes, fnv1a64 " + hash +
                               "\n.section .rodata\n.balign 16\n.globl " + label + "\n.hidden " + label + "\n" + label +
                               ":\n.incbin \"" + asm_path + "\"\n.byte 0\n.previous\n";
  src << "__asm__(" << literal(asm_text) << ");\n"
      << "extern \"C\" const unsigned char " << label << "[];\n\n";
  for (const auto& p : parts) src << "namespace " << p << " {\n";
  src << "namespace {\n";
  if (!entries.empty()) {
    src << "const ::velmo::EmbeddedPage kEntries[] = {\n";
    for (const auto& e : entries) {
      src << "    {" << literal(e.path) << ", " << literal(e.content_type) << ", " << label << " + " << e.offset << ", "
          << e.size << ", " << e.raw_size << "},\n";
    }
    src << "};\n";
    src << "const ::velmo::EmbeddedPageTable kTable{kEntries, " << entries.size() << "};\n";
  } else {
    src << "const ::velmo::EmbeddedPageTable kTable{nullptr, 0};\n";
  }
  src << "}  // namespace\n"
      << "const ::velmo::EmbeddedPageTable& " << function << "() { return kTable; }\n";
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) src << "}  // namespace " << *it << "\n";

  if (!write_file(blob_path, blob) || !write_file(source_path, src.str())) {
    std::cerr << "velmo_embed_pages: cannot write the outputs\n";
    return 1;
  }
  return 0;
}

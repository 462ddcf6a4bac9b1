// The embedded page table built from a fixture folder, its lookup, and the
// page replies of the server built on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "overlay_server/page_serving.h"
#include "overlay_server/request_reader.h"
#include "tests/support/test_state.h"
#include "tools/embed_pages/embedded_pages.h"

namespace velmo::testing {
const EmbeddedPageTable& fixture_pages();
const EmbeddedPageTable& fixture_pages_no_index();
}  // namespace velmo::testing

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::fixture_pages;
using testing::fixture_pages_no_index;

using testing::read_file;

TEST(EmbeddedPages, EveryFileOfTheFolderComesBackByteForByte) {
  const fs::path root = VELMO_TEST_PAGES_DIR;
  std::size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    ++files;
    const auto rel = fs::relative(e.path(), root).generic_string();
    const auto* page = find_embedded_page(fixture_pages(), rel);
    ASSERT_NE(page, nullptr) << rel;
    const auto bytes = decompress_embedded_page(*page);
    ASSERT_TRUE(bytes) << rel;
    EXPECT_EQ(*bytes, read_file(e.path())) << rel;
    EXPECT_EQ(page, find_embedded_page(fixture_pages(), "/" + rel)) << "a leading slash is optional";
  }
  EXPECT_EQ(fixture_pages().count, files);
  const auto* js = find_embedded_page(fixture_pages(), "app.js");
  ASSERT_NE(js, nullptr);
  EXPECT_EQ(js->content_type, "application/javascript; charset=utf-8");
  EXPECT_LT(js->size, js->raw_size / 2) << "text is stored compressed";
  EXPECT_EQ(find_embedded_page(fixture_pages(), "img/dot.png")->content_type, "image/png");
  EXPECT_EQ(find_embedded_page(fixture_pages(), "overlay/chat.txt")->content_type, "text/plain; charset=utf-8");
  EXPECT_EQ(find_embedded_page(fixture_pages(), "missing.html"), nullptr);
}

TEST(EmbeddedPages, DamagedBytesAreRefused) {
  const auto& good = *find_embedded_page(fixture_pages(), "app.js");
  EmbeddedPage cut = good;
  cut.size /= 2;
  EXPECT_FALSE(decompress_embedded_page(cut));
}

TEST(EmbeddedPages, WindowLookupFallsBackToHtmlThenIndexThenRoot) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "index.html"},
      {"/", "index.html"},
      {"overlays", "overlays.html"},
      {"/overlays/", "overlays.html"},
      {"docs", "docs/index.html"},
      {"nothing", "index.html"},
      {"img/dot.png", "img/dot.png"},
      {"img/none.png", "index.html"},
  };
  for (const auto& [name, want] : cases) {
    const auto* p = lookup_embedded_page(fixture_pages(), name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->path, want) << name;
  }
  EXPECT_EQ(lookup_embedded_page(fixture_pages_no_index(), "nothing"), nullptr);
}

TEST(PageServing, CandidateNames) {
  using List = std::vector<std::string>;
  const std::pair<std::string, List> cases[] = {
      {"/", List{"index.html"}},
      {"//", List{"index.html"}},
      {"/overlays", List{"overlays.html", "overlays/index.html", "overlays"}},
      {"/overlays/", List{"overlays.html", "overlays/index.html", "overlays"}},
      {"/overlay/chat", List{"overlay/chat.html", "overlay/chat/index.html", "overlay/chat"}},
      {"/img/dot.png", List{"img/dot.png"}},
      {"/v1.2/page", List{"v1.2/page.html", "v1.2/page/index.html", "v1.2/page"}},
      {"/name.", List{"name."}},
      {"/.hidden", List{".hidden.html", ".hidden/index.html", ".hidden"}},
      {"/overlays?x=1", List{"overlays.html", "overlays/index.html", "overlays"}},  // a decoded "?"
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(page_candidates(path), want) << path;
}

TEST(PageServing, AcceptEncodingBrotli) {
  const std::pair<std::string, bool> cases[] = {
      {"br", true},      {"gzip, deflate, br", true}, {"gzip, BR;q=0.5", true},
      {"br;q=0", false}, {"br;q=0.000", false},       {"gzip", false},
      {"", false},       {"brotli", false},           {"gzip;q=1, br ", true},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(accepts_brotli(value), want) << value;
}

LocalHttpResponse page_reply(const EmbeddedPageTable& table, const std::string& target, const std::string& extra = "") {
  const auto req = parse_local_http_request("GET " + target + " HTTP/1.1\r\n" + extra + "\r\n");
  return embedded_page_response(table, *req);
}

TEST(PageServing, FallBackChainThenNotFound) {
  struct Case {
    std::string target, file;
  };
  const Case cases[] = {
      {"/", "index.html"},           {"/overlays", "overlays.html"},         {"/docs", "docs/index.html"},
      {"/docs/", "docs/index.html"}, {"/overlay/chat", "overlay/chat.html"}, {"/overlay/chat.txt", "overlay/chat.txt"},
      {"/app.js?v=3", "app.js"},     {"/overlays%3Fx", "overlays.html"},
  };
  for (const auto& c : cases) {
    const auto r = page_reply(fixture_pages(), c.target);
    EXPECT_EQ(r.status, 200) << c.target;
    const auto* page = find_embedded_page(fixture_pages(), c.file);
    EXPECT_EQ(r.body, *decompress_embedded_page(*page)) << c.target;
    EXPECT_EQ(r.content_type, page->content_type) << c.target;
    EXPECT_TRUE(r.headers.empty()) << c.target;
  }
  // A page path that names no page: the not-found page, never the root page.
  const auto* not_found = find_embedded_page(fixture_pages(), "404.html");
  ASSERT_NE(not_found, nullptr);
  for (const char* target : {"/overlay/chta", "/nope", "/nothing/here", "/api"}) {
    SCOPED_TRACE(target);
    const auto r = page_reply(fixture_pages(), target);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.reason, "Not Found");
    EXPECT_EQ(r.content_type, "text/html; charset=utf-8");
    EXPECT_EQ(r.body, *decompress_embedded_page(*not_found));
  }
  // A file name that names no file: the JSON answer.
  for (const char* target : {"/gift-icons/x.webp", "/missing.png", "/index.htm"}) {
    SCOPED_TRACE(target);
    const auto r = page_reply(fixture_pages(), target);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.content_type, "application/json; charset=utf-8");
    EXPECT_EQ(nlohmann::json::parse(r.body)["error"], "asset-not-found");
  }
  // Without a not-found page, a page path that names no file gets the JSON answer too.
  const auto missing = page_reply(fixture_pages_no_index(), "/nothing%20here?x=1");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, R"({"error":"asset-not-found","path":"/nothing here","target":"/nothing%20here?x=1"})");
  EXPECT_EQ(page_reply(fixture_pages_no_index(), "/docs").status, 200);
}

TEST(PageServing, CompressedBytesForClientsThatAcceptBrotli) {
  const auto* js = find_embedded_page(fixture_pages(), "app.js");
  const auto r = page_reply(fixture_pages(), "/app.js", "Accept-Encoding: gzip, br\r\n");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, std::string(reinterpret_cast<const char*>(js->data), js->size));
  EXPECT_EQ(r.headers, (decltype(r.headers){{"Content-Encoding", "br"}}));
  EXPECT_EQ(r.content_type, "application/javascript; charset=utf-8");
}

}  // namespace
}  // namespace velmo

// The page scheme: velmo://app/<path> answers the embedded page the shell's
// page source resolves for <path>, with its content type; anything else is
// 404.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/desktop/gtk_backend.h"

namespace velmo::platform {
namespace {

// Hands the bytes over without copying them: the string moves to the heap, and the GBytes deletes
// it when its last reference goes. That can be after this function returns, since WebKit reads the
// stream at its own pace; a pointer into a local string would dangle by then.
void finish(WebKitURISchemeRequest* request, int status, const char* reason, const std::string& content_type,
            std::string bytes) {
  auto* copy = new std::string(std::move(bytes));
  g_autoptr(GBytes) data = g_bytes_new_with_free_func(
      copy->data(), copy->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, copy);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(data);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

void GtkBackend::serve_page(WebKitURISchemeRequest* request) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // An address that is missing or cannot be parsed, a foreign host and a path the App has no page
  // for all leave `page` empty and end in the same 404. The host is compared without regard to
  // case.
  g_autoptr(GUri) parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr;
  std::optional<PageBody> page;
  if (parsed) {
    const char* host = g_uri_get_host(parsed);
    const char* path = g_uri_get_path(parsed);
    if (host && g_ascii_strcasecmp(host, kAppPageHost) == 0) page = app_.page(path ? path : "");
  }
  if (!page) {
    finish(request, 404, "Not Found", "text/plain; charset=utf-8", "Not Found");
    return;
  }
  finish(request, 200, "OK", page->content_type, std::move(page->bytes));
}

}  // namespace velmo::platform

// Decodes one realistic message batch (~20 KB: chat, gift, like, member and
// room-user-seq messages with full user records) with the webcast reader and
// with libprotobuf on the same bytes, then prints the time ratio.
//
// Each iteration reads the WebcastResponse and then every message payload as
// the type its method name selects, into fresh records, as the live client does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/schema/webcast_bench.pb.h"
#include "harbex_live/schema/schema.h"

namespace sc = harbex_live::schema;

namespace {

// Image n sets only the number of URLs: with n = 2 the addresses end in 100.webp and 101.webp,
// while the uri and the size fields are written once. Calls append to url_list, so each call needs
// an image not filled before.
void fill_image(benchpb::Image* img, const std::string& name, int n) {
  for (int i = 0; i < n; ++i) {
    img->add_url_list("https://p16-webcast.example-cdn.com/img/musically-maliva-obj/" + name + "~tplv-obj-" +
                      std::to_string(100 + i) + ".webp");
  }
  img->set_uri("webcast-va/" + name);
  img->set_height(100);
  img->set_width(100);
  img->set_avg_color("#A3A3A3");
}

void fill_text(benchpb::Text* t, const std::string& key) {
  t->set_key(key);
  t->set_default_pattern("{0:user} sent {1:gift} x{2:string}");
  auto* fmt = t->mutable_default_format();
  fmt->set_color("#ffffffff");
  fmt->set_weight(400);
  fmt->set_font_size(14);
  auto* p = t->add_pieces();
  p->set_type(11);
  p->set_string_value("x5");
  p->mutable_format()->set_color("#ffffffff");
}

// The number n makes every user's ids, names and picture addresses distinct, while the record's
// shape stays the same. Each user carries 8 images with 14 URLs in all: 6 for the avatars, 1 for
// the honor icon, 2 for the fans badge, 4 for the two badges and 1 for the grade. The batch holds
// 8 users, hence 112 such URLs, which make up much of its size.
void fill_user(benchpb::UserIdentity* u, int n) {
  u->set_user_id(7000000000000000000LL + n);
  // The escaped bytes are one four-byte UTF-8 character, so the string fields are not all plain
  // ASCII.
  u->set_nickname("viewer nickname " + std::to_string(n) + " \xf0\x9f\x8c\xb8");
  u->set_bio_description("just here for the streams");
  fill_image(u->mutable_avatar_thumb(), "avatar-thumb-" + std::to_string(n), 2);
  fill_image(u->mutable_avatar_medium(), "avatar-medium-" + std::to_string(n), 2);
  fill_image(u->mutable_avatar_large(), "avatar-large-" + std::to_string(n), 2);
  // True only for multiples of 7, which among the numbers used here (0 to 5, 100 and 101) means
  // user 0 alone.
  u->set_verified(n % 7 == 0);
  u->set_status(1);
  u->set_create_time(1600000000 + n);
  auto* follow = u->mutable_follow_info();
  follow->set_following_count(120 + n);
  follow->set_follower_count(3400 + n);
  follow->set_follow_status(1);
  auto* honor = u->mutable_user_honor();
  honor->set_level(12);
  honor->set_current_diamond(500);
  fill_image(honor->mutable_diamond_icon(), "honor", 1);
  auto* fans = u->mutable_fans_club()->mutable_data();
  fans->set_club_name("Club" + std::to_string(n % 5));
  fans->set_level(9);
  fans->set_user_fans_club_status(1);
  // Indexing the protobuf map creates the entry "4", and the image is filled in place inside the
  // map, so a map field is decoded as well.
  fill_image(&(*fans->mutable_badge()->mutable_icons())["4"], "fans-badge", 2);
  fans->add_available_gift_ids(5655);
  fans->add_available_gift_ids(6064);
  fans->set_anchor_id(6900000000000000000LL);
  u->set_unique_id("viewer_handle_" + std::to_string(n));
  u->set_sec_uid("MS4wLjABAAAA" + std::string(40, 'x') + std::to_string(n));
  u->set_pay_score(100 + n);
  u->set_fan_ticket_count(40);
  auto* anchor = u->mutable_anchor_info();
  anchor->set_level(3);
  anchor->set_experience(12345);
  for (int b = 0; b < 2; ++b) {
    auto* badge = u->add_badge_list();
    badge->set_display_type(4);
    badge->set_badge_scene(b + 1);
    badge->set_display(true);
    // Both mutable_log_extra calls return the same sub-message, so the level and the privilege id
    // end up in one record.
    badge->mutable_log_extra()->set_level(std::to_string(10 + b));
    badge->mutable_log_extra()->set_privilege_id("7138381747292542756");
    auto* combine = badge->mutable_combine_badge();
    combine->set_badge_display_type(1);
    fill_image(combine->mutable_icon(), "badge-icon", 2);
    combine->set_str_value(std::to_string(20 + b));
    combine->mutable_font_style()->set_font_size(12);
    combine->mutable_background()->set_background_color_code("#CC1B1B1B");
  }
  auto* grade = u->mutable_pay_grade();
  grade->set_level(18);
  grade->set_name("Level 18");
  fill_image(grade->mutable_icon(), "grade", 1);
  // The mutable_ call alone marks subscribe_info as present, so the sub-message is there even
  // though its one field is zero.
  u->mutable_subscribe_info()->set_subscriber_count(0);
  // The text form repeats the number given to set_user_id above; change both together.
  u->set_id_str(std::to_string(7000000000000000000LL + n));
  u->set_follow_status(1);
  u->set_is_follower(true);
}

void fill_common(benchpb::CommonMessageData* c, const std::string& method, int n) {
  c->set_method(method);
  c->set_msg_id(7400000000000000000LL + n);
  c->set_room_id(7399999999999999999LL);
  c->set_create_time(1731000000000LL + n);
  c->set_is_show_msg(true);
  c->set_describe("describe " + method);
  fill_text(c->mutable_display_text(), "pm_mt_" + method);
  c->set_priority_score(20000);
  c->set_log_id("20241107123456789ABCDEF" + std::to_string(n));
}

// Builds the batch with libprotobuf's own writer, so both readers face standard wire bytes. The
// counter n runs on across the blocks: chats take 0 and 1, gifts 2 and 3, the like 4, the member 5
// and the room-user-seq 6, which gives seven messages.
std::string build_batch() {
  benchpb::WebcastResponse resp;
  int n = 0;
  // Wraps a finished message as the envelope holds it: serialized on its own, then stored as a
  // bytes payload beside its method name. The payload is a copy, so the caller's message may go
  // out of scope afterwards. The name must be one that both message_kind and the by_method table
  // know, or the decoded counts fall short and the run is marked as failed.
  auto add = [&](const std::string& method, const google::protobuf::MessageLite& m) {
    auto* msg = resp.add_messages();
    msg->set_type(method);
    msg->set_payload(m.SerializeAsString());
    msg->set_msg_id(7400000000000000000LL + n);
  };
  for (int i = 0; i < 2; ++i, ++n) {
    benchpb::WebcastChatMessage chat;
    fill_common(chat.mutable_common(), "WebcastChatMessage", n);
    fill_user(chat.mutable_user(), n);
    chat.set_comment("hello from the chat, comment number " + std::to_string(n) + " \xe2\x9d\xa4\xef\xb8\x8f");
    chat.set_content_language("id");
    chat.mutable_user_identity()->set_is_follower_of_anchor(true);
    chat.add_comment_tag(1);
    add("WebcastChatMessage", chat);
  }
  for (int i = 0; i < 2; ++i, ++n) {
    benchpb::WebcastGiftMessage gift;
    fill_common(gift.mutable_common(), "WebcastGiftMessage", n);
    gift.set_gift_id(5655);
    gift.set_repeat_count(i + 1);
    // Both gifts share this group id, with repeat counts 1 and 2, though their senders differ.
    gift.set_group_id(1731000000123LL);
    fill_user(gift.mutable_user(), n);
    auto* d = gift.mutable_gift_details();
    fill_image(d->mutable_gift_image(), "rose", 3);
    d->set_describe("sent Rose");
    d->set_id(5655);
    d->set_gift_type(1);
    d->set_diamond_count(1);
    d->set_gift_name("Rose");
    fill_image(d->mutable_icon(), "rose-icon", 2);
    fill_text(gift.mutable_tray_display_text(), "webcast_gift_tray");
    gift.mutable_priority()->add_queue_sizes(10);
    gift.set_log_id("2024110712345678" + std::to_string(n));
    add("WebcastGiftMessage", gift);
  }
  for (int i = 0; i < 1; ++i, ++n) {
    benchpb::WebcastLikeMessage like;
    fill_common(like.mutable_common(), "WebcastLikeMessage", n);
    like.set_like_count(15);
    like.set_total_like_count(123456 + n);
    fill_user(like.mutable_user(), n);
    add("WebcastLikeMessage", like);
  }
  for (int i = 0; i < 1; ++i, ++n) {
    benchpb::WebcastMemberMessage member;
    fill_common(member.mutable_common(), "WebcastMemberMessage", n);
    fill_user(member.mutable_user(), n);
    member.set_member_count(1200 + n);
    member.set_action(1);
    fill_text(member.mutable_anchor_display_text(), "live_room_enter_toast");
    add("WebcastMemberMessage", member);
  }
  {
    benchpb::WebcastRoomUserSeqMessage seq;
    fill_common(seq.mutable_common(), "WebcastRoomUserSeqMessage", n++);
    for (int i = 0; i < 2; ++i) {
      auto* c = seq.add_ranks_list();
      c->set_score(1000 - i);
      c->set_rank(i + 1);
      // Numbers 100 and 101 keep the ranked viewers apart from the senders, who use 0 to 5.
      fill_user(c->mutable_user(), 100 + i);
    }
    seq.set_viewer_count(1234);
    seq.set_total_user(56789);
    seq.set_popularity(99999);
    add("WebcastRoomUserSeqMessage", seq);
  }
  resp.set_cursor("1731000000000_7399999999999999999_1_1_0_0");
  resp.set_fetch_interval(1000);
  resp.set_now(1731000000000);
  resp.set_internal_ext("internal_src:dim|wss_push_room_id:7399999999999999999|wss_push_did:0|first_req_ms:1731");
  resp.set_needs_ack(true);
  return resp.SerializeAsString();
}

// Built on the first call and kept until exit, so both benchmarks read the very same bytes and
// views into them stay valid.
const std::string& batch() {
  static const std::string bytes = build_batch();
  return bytes;
}

// Gives a view without copying; the string must outlive the span and stay unchanged.
std::span<const std::uint8_t> as_span(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void BM_WebcastReader(benchmark::State& state) {
  const auto input = as_span(batch());
  for (auto _ : state) {
    auto response = sc::decode<sc::WebcastResponse>(input);
    if (!response) state.SkipWithError(response.error().to_string().c_str());
    // Counts the payloads that decoded. One whose name is not recognised is skipped without being
    // counted, so the comparison after the loop catches both unknown names and failed decodes;
    // with this batch the count must reach 7.
    std::size_t decoded = 0;
    for (const auto& m : response->messages) {
      auto kind = sc::message_kind(m.type);
      if (!kind) continue;
      auto msg = sc::decode_message(*kind, m.payload);
      decoded += msg.has_value();
      // Makes the result count as used, so that the compiler cannot drop the decoding.
      benchmark::DoNotOptimize(msg);
    }
    if (decoded != response->messages.size()) state.SkipWithError("a message failed to decode");
  }
  // Counts the envelope's size once per iteration, although the payload bytes inside it are read a
  // second time as messages. BM_Libprotobuf counts the same way, so the two throughputs compare
  // directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * batch().size()));
}

// One instantiation per message type, all with the same signature, so they fit in one table of
// function pointers. The message is local, so building and freeing it is part of the measured
// time.
template <class M>
bool parse_as(const std::string& payload) {
  M m;
  const bool ok = m.ParseFromString(payload);
  benchmark::DoNotOptimize(m);
  return ok;
}

void BM_Libprotobuf(benchmark::State& state) {
  using Parse = bool (*)(const std::string&);
  // Filled once, before the timed loop; an iteration pays only for the lookup by name.
  static const std::map<std::string, Parse, std::less<>> by_method = {
      {"WebcastChatMessage", &parse_as<benchpb::WebcastChatMessage>},
      {"WebcastGiftMessage", &parse_as<benchpb::WebcastGiftMessage>},
      {"WebcastLikeMessage", &parse_as<benchpb::WebcastLikeMessage>},
      {"WebcastMemberMessage", &parse_as<benchpb::WebcastMemberMessage>},
      {"WebcastRoomUserSeqMessage", &parse_as<benchpb::WebcastRoomUserSeqMessage>},
  };
  const std::string& input = batch();
  for (auto _ : state) {
    // Declared inside the loop so that no iteration reuses memory from the one before; reusing it
    // would make libprotobuf look faster than a decode into new records.
    benchpb::WebcastResponse response;
    if (!response.ParseFromString(input)) state.SkipWithError("libprotobuf failed to parse");
    std::size_t decoded = 0;
    for (const auto& m : response.messages()) {
      auto it = by_method.find(m.type());
      if (it == by_method.end()) continue;
      decoded += it->second(m.payload());
    }
    if (decoded != static_cast<std::size_t>(response.messages_size())) state.SkipWithError("a message failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// Each side runs for at least one second, which steadies the averages behind the ratio.
BENCHMARK(BM_WebcastReader)->MinTime(1.0);
BENCHMARK(BM_Libprotobuf)->MinTime(1.0);

// Keeps each benchmark's time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      // The key is the bare function name, without the suffix that MinTime adds to the printed
      // name, so main can look it up as "BM_WebcastReader". Both benchmarks keep the default time
      // unit, so the stored times can be divided directly.
      if (run.iterations > 0) ns_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    // Passes the runs on to the base class, which prints the usual table.
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Besides printing the size, this first call builds the batch before any benchmark starts, which
  // keeps that work out of the timings.
  std::printf("batch: %zu bytes\n", batch().size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Indexing gives 0 for a benchmark that did not run, for example one left out by
  // --benchmark_filter, and the check below then prints no ratio.
  const double ours = reporter.ns_["BM_WebcastReader"];
  const double theirs = reporter.ns_["BM_Libprotobuf"];
  if (ours > 0 && theirs > 0) {
    // Above 1 the webcast reader is the slower one: 30000 ns against 20000 ns prints 1.50. The
    // target is only printed; the exit status does not depend on it.
    std::printf("time ratio webcast reader / libprotobuf: %.2f (target at most 1.50)\n", ours / theirs);
  }
  benchmark::Shutdown();
  // Frees libprotobuf's global data, so no protobuf message may be used after this point.
  google::protobuf::ShutdownProtobufLibrary();
  return 0;
}

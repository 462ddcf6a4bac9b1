"use client";

// The dock control center: the streamer's panel beside OBS during a live
// stream. It lists the live feed with filters and counts, sends entries to
// the featured chat, plays the sound alerts under the audio lease, fires
// test events and drives the YouTube and song-request queues.
import { useCallback, useEffect, useMemo, useState } from "react";
import { dockRequest, giftTestBody, jsonInit, testEventBodies, defaultTestGift, type DockTestButton, type TestEventBody } from "@/lib/dock/dock-api";
import { viewerName, type DockEntry } from "@/lib/dock/dock-entry";
import { filterCounts, shownEntries } from "@/lib/dock/dock-feed";
import { youtubeBadges, songRequestView } from "@/lib/dock/dock-queues";
import { fetchGiftCatalog, type GiftCatalogEntry } from "@/lib/gifts/gift-catalog";
import { cn } from "@/lib/utils";
import { DockChatBody, DockChatFooter } from "./dock-chat-tab";
import { DockHeader, type DockTab } from "./dock-header";
import { DockRequestsBody, DockRequestsFooter } from "./dock-requests-tab";
import { dockPalettes } from "./dock-theme";
import { DockYouTubeBody, DockYouTubeFooter } from "./dock-youtube-tab";
import { useDockFeed } from "./use-dock-feed";
import { useSongRequests, useYouTubeQueue, type PickedRequester } from "./use-dock-queues";
import { useDockSettings } from "./use-dock-settings";
import { useDockSound } from "./use-dock-sound";

function sendTest(body: TestEventBody): Promise<unknown> {
  return dockRequest((input, init) => fetch(input, init), "/api/tiktok/test", jsonInit("POST", body)).catch(() => undefined);
}

// The light scheme gives the shared colour tokens light values inside the dock.
const lightTokens =
  "[--background:#f3f0e6] [--secondary:#fffdf5] [--secondary-foreground:#171717] [--border:#0000001f] [--destructive:#dc2626]";

export function DockControlCenter({ embedded = false }: { embedded?: boolean }) {
  const settings = useDockSettings();
  const { theme, filter } = settings;
  const palette = dockPalettes[theme];
  const [tab, setTab] = useState<DockTab>("chat");
  const [autoHighlight, setAutoHighlight] = useState(false);
  const [autoScroll, setAutoScroll] = useState(true);
  const play = useDockSound();
  const { feed, status, send, clear } = useDockFeed({ filter, autoHighlight, onFresh: play });
  const youtube = useYouTubeQueue(tab === "youtube");
  const requests = useSongRequests(tab === "requests");

  const [gifts, setGifts] = useState<GiftCatalogEntry[]>([]);
  const [testGift, setTestGift] = useState("");
  useEffect(() => {
    let alive = true;
    void fetchGiftCatalog().then((list) => {
      if (!alive) return;
      setGifts(list);
      setTestGift((chosen) => chosen || defaultTestGift(list)?.key || "");
    });
    return () => {
      alive = false;
    };
  }, []);

  const [requestTitle, setRequestTitle] = useState("");
  const [requestArtist, setRequestArtist] = useState("");
  const [picked, setPicked] = useState<PickedRequester | null>(null);
  const { setStatus: setRequestStatus } = requests;
  const addToPlaylist = useCallback(
    (entry: DockEntry) => {
      setRequestTitle((entry.message ?? "").trim());
      setRequestArtist("");
      setPicked({ username: entry.username ?? "", displayName: viewerName(entry), avatar: entry.avatar ?? "" });
      setRequestStatus("Periksa judul lalu klik Tambah.");
      setTab("requests");
    },
    [setRequestStatus],
  );

  const runTest = useCallback(async (button: DockTestButton) => {
    for (const body of testEventBodies(button)) await sendTest(body);
  }, []);
  const runGiftTest = useCallback(() => {
    const gift = gifts.find((g) => g.key === testGift);
    if (gift) void sendTest(giftTestBody(gift));
  }, [gifts, testGift]);

  const shown = useMemo(() => shownEntries(feed, filter), [feed, filter]);
  const counts = useMemo(() => filterCounts(feed), [feed]);
  const badges = useMemo((): [string, number][] => {
    if (tab === "youtube") {
      const b = youtubeBadges(youtube.state);
      return [
        ["NOW", b.now],
        ["QUEUE", b.queue],
      ];
    }
    const view = songRequestView(requests.state);
    return [
      ["AKTIF", view.active ? 1 : 0],
      ["QUEUE", view.waiting.length],
      ["KANDIDAT", view.candidates.length],
    ];
  }, [tab, youtube.state, requests.state]);

  return (
    <div
      className={cn(
        "flex flex-col overflow-hidden font-sans",
        embedded ? "h-full" : "h-screen min-h-[620px]",
        palette.page,
        theme === "light" && lightTokens,
      )}
      data-dock-theme={theme}
    >
      <DockHeader
        palette={palette}
        theme={theme}
        onTheme={settings.setTheme}
        tab={tab}
        onTab={setTab}
        filter={filter}
        onFilter={settings.setFilter}
        counts={counts}
        badges={badges}
        master={settings.master}
        onMaster={settings.setMaster}
        connected={feed.status?.isConnected === true}
      />
      <main className={cn("velmo-theme-scroll min-h-0 flex-1 overflow-y-auto", palette.body)}>
        {tab === "chat" ? (
          <DockChatBody
            feed={feed}
            shown={shown}
            palette={palette}
            theme={theme}
            autoScroll={autoScroll}
            onSend={send}
            onAddToPlaylist={addToPlaylist}
          />
        ) : tab === "youtube" ? (
          <DockYouTubeBody queue={youtube} palette={palette} />
        ) : (
          <DockRequestsBody requests={requests} palette={palette} />
        )}
      </main>
      <footer className={cn("flex shrink-0 flex-col gap-2 px-4 py-3", palette.footer)}>
        {tab === "chat" ? (
          <DockChatFooter
            palette={palette}
            theme={theme}
            held={feed.all.length}
            status={status}
            autoHighlight={autoHighlight}
            onAutoHighlight={setAutoHighlight}
            autoScroll={autoScroll}
            onAutoScroll={setAutoScroll}
            onTest={(button) => void runTest(button)}
            onClear={clear}
            gifts={gifts}
            testGift={testGift}
            onTestGift={setTestGift}
            onGiftTest={runGiftTest}
          />
        ) : tab === "youtube" ? (
          <DockYouTubeFooter queue={youtube} palette={palette} />
        ) : (
          <DockRequestsFooter
            requests={requests}
            palette={palette}
            title={requestTitle}
            artist={requestArtist}
            onTitle={setRequestTitle}
            onArtist={setRequestArtist}
            picked={picked}
            onAdded={() => {
              setRequestTitle("");
              setRequestArtist("");
              setPicked(null);
            }}
          />
        )}
      </footer>
    </div>
  );
}

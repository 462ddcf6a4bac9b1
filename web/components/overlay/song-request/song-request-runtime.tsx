"use client";

// The overlay of "/overlay/song-request": reads the song-request list and
// its settings every second and draws them; a failed or refused answer keeps
// what was shown. The preview fills itself with sample songs instead.
import { useEffect, useState } from "react";
import { songRequestApiUrl } from "@/lib/origins";
import {
  defaultSongRequestSettings,
  emptySongRequestState,
  readSongRequestSettings,
  readSongRequestStore,
  type SongRequestItem,
  type SongRequestOverlaySettings,
  type SongRequestStore,
} from "@/lib/song-requests/song-list";
import { OverlayDocument } from "../chat/use-overlay-document";
import { SongRequestVisual } from "./song-request-visual";

const pollPeriodMs = 1000;

const sample = (id: string, title: string, artist: string, names: string[], status = "waiting"): SongRequestItem => ({
  id,
  title,
  artist,
  requesters: names.map((name) => ({ username: name.toLowerCase(), displayName: name, profileImageUrl: "" })),
  requestCount: Math.max(1, names.length),
  status,
});

const previewStart: SongRequestItem[] = [
  sample("preview-1", "Sial", "Mahalini", ["Rara", "Dimas"], "active"),
  sample("preview-2", "Komang", "Raim Laode", ["Sinta"]),
  sample("preview-3", "Tak Segampang Itu", "Anggi Marito", ["Bayu", "Putri", "Nadia"]),
  sample("preview-4", "Hati-Hati di Jalan", "Tulus", ["Fajar"]),
];
const previewMore: SongRequestItem[] = [
  sample("preview-5", "Bertaut", "Nadin Amizah", ["Wulan"]),
  sample("preview-6", "Kisinan 2", "Masdddho", ["Agus"]),
  sample("preview-7", "Lesung Pipi", "Raim Laode", ["Tari", "Yoga"]),
  sample("preview-8", "Runtuh", "Feby Putri", ["Indah"]),
  sample("preview-9", "Satu-Satu", "Idgitaf", ["Rizky"]),
];

async function fetchJson(path: string): Promise<unknown> {
  const response = await fetch(songRequestApiUrl(path), { cache: "no-store" });
  if (!response.ok) throw new Error(`status ${response.status}`);
  return response.json();
}

function usePreviewItems(preview: boolean): SongRequestItem[] {
  const [added, setAdded] = useState(0);
  useEffect(() => {
    if (!preview) return;
    const timer = setInterval(() => setAdded((n) => Math.min(previewMore.length, n + 1)), 2400);
    return () => clearInterval(timer);
  }, [preview]);
  return [...previewStart, ...previewMore.slice(0, added)];
}

function useSongRequests(preview: boolean): { store: SongRequestStore; settings: SongRequestOverlaySettings } {
  const [store, setStore] = useState<SongRequestStore>(emptySongRequestState);
  const [settings, setSettings] = useState<SongRequestOverlaySettings>(defaultSongRequestSettings);
  useEffect(() => {
    if (preview) return;
    let stopped = false;
    const poll = () => {
      fetchJson("/api/song-requests").then(
        (body) => {
          const next = readSongRequestStore(body);
          if (!stopped && next) setStore(next);
        },
        () => undefined,
      );
      fetchJson("/api/song-requests/settings").then(
        (body) => {
          if (!stopped) setSettings((old) => readSongRequestSettings(body, old) ?? old);
        },
        () => undefined,
      );
    };
    poll();
    const timer = setInterval(poll, pollPeriodMs);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [preview]);
  return { store, settings };
}

export function SongRequestRuntime({ preview = false, settings: given }: { preview?: boolean; settings?: Partial<SongRequestOverlaySettings> }) {
  const fetched = useSongRequests(preview);
  const previewItems = usePreviewItems(preview);
  const settings = { ...fetched.settings, ...given };
  return (
    <>
      {preview ? null : <OverlayDocument />}
      <SongRequestVisual items={preview ? previewItems : fetched.store.items} settings={settings} stagger={preview ? 0.045 : 0} />
    </>
  );
}

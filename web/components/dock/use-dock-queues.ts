"use client";

// The YouTube queue and the song-request list as the dock reads and drives
// them: each polled fast while its tab is open and every 12 s otherwise, no
// poll while one of its own actions runs, and each action's status line.
import { useCallback, useEffect, useRef, useState } from "react";
import { dockRequest, jsonInit, readJson, type FetchLike } from "@/lib/dock/dock-api";
import { emptySongRequestState, readSongRequestStore, type SongRequestStore } from "@/lib/song-requests/song-list";
import { readYouTubeState, youtubeQueuePath, type YouTubeNativeState } from "@/lib/youtube/youtube-state";

export const youtubeOpenPollMs = 1200;
export const requestsOpenPollMs = 1000;
export const closedTabPollMs = 12_000;

const browserFetch: FetchLike = (input, init) => fetch(input, init);
const errorText = (body: Record<string, unknown>) => (typeof body.error === "string" && body.error ? body.error : "");

/** Runs `poll` at once and every `periodMs` while mounted; a new period restarts it. */
function usePoll(poll: () => void, periodMs: number, pollAtOnce: boolean): void {
  const pollRef = useRef(poll);
  useEffect(() => {
    pollRef.current = poll;
  }, [poll]);
  useEffect(() => {
    if (pollAtOnce) pollRef.current();
    const timer = setInterval(() => pollRef.current(), periodMs);
    return () => clearInterval(timer);
  }, [periodMs, pollAtOnce]);
}

/** A busy mark for a tab's actions: `run` holds it while its work runs; polls skip while it is held. */
function useBusy() {
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  const run = useCallback(async <T,>(work: () => Promise<T>): Promise<T> => {
    busyRef.current = true;
    setBusy(true);
    try {
      return await work();
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  }, []);
  return { busy, busyRef, run };
}

export interface YouTubeQueueControls {
  state: YouTubeNativeState | null;
  busy: boolean;
  status: string;
  testTrigger: (comment: string) => void;
  clear: () => void;
  skip: () => void;
  stop: () => void;
}

const youtubeReadFailure = "Playlist YouTube belum bisa dibaca";

export function useYouTubeQueue(tabOpen: boolean, fetchImpl: FetchLike = browserFetch): YouTubeQueueControls {
  const [state, setState] = useState<YouTubeNativeState | null>(null);
  const [status, setStatus] = useState("");
  const { busy, busyRef, run } = useBusy();

  const read = useCallback(async () => {
    try {
      const response = await dockRequest(fetchImpl, youtubeQueuePath);
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      const next = readYouTubeState(await response.json());
      if (!next) throw new Error("");
      setState(next);
      setStatus((line) => (line.startsWith(youtubeReadFailure) ? "" : line));
    } catch (error) {
      const message = error instanceof Error ? error.message : "";
      setStatus(message ? `${youtubeReadFailure}: ${message}` : `${youtubeReadFailure}.`);
    }
  }, [fetchImpl]);

  const poll = useCallback(() => {
    if (!busyRef.current) void read();
  }, [busyRef, read]);
  usePoll(poll, tabOpen ? youtubeOpenPollMs : closedTabPollMs, tabOpen);

  const takeState = useCallback(
    async (body: Record<string, unknown>) => {
      const next = readYouTubeState(body.state);
      if (next) setState(next);
      else await read();
    },
    [read],
  );

  const testTrigger = useCallback(
    (comment: string) => {
      const text = comment.trim();
      if (!text) {
        setStatus("Isi komentar dulu.");
        return;
      }
      void run(async () => {
        setStatus("Mencari lagu...");
        try {
          const response = await dockRequest(fetchImpl, "/api/youtube/test-comment", jsonInit("POST", { comment: text, requestedBy: "Dock Test" }));
          const body = await readJson(response);
          if (!response.ok || body.ok !== true) {
            setStatus(errorText(body) || "Test trigger YouTube gagal.");
            return;
          }
          await takeState(body);
          setStatus("Test comment masuk ke playlist.");
        } catch (error) {
          setStatus((error instanceof Error && error.message) || "Test trigger YouTube gagal.");
        }
      });
    },
    [fetchImpl, run, takeState],
  );

  const action = useCallback(
    (method: string, path: string, done: string) =>
      void run(async () => {
        try {
          const response = await dockRequest(fetchImpl, path, jsonInit(method));
          if (!response.ok) return;
          await takeState(await readJson(response));
          setStatus(done);
        } catch {
          // A failed action leaves the line as it was.
        }
      }),
    [fetchImpl, run, takeState],
  );

  return {
    state,
    busy,
    status,
    testTrigger,
    clear: () => action("DELETE", youtubeQueuePath, "Playlist YouTube dibersihkan."),
    skip: () => action("PATCH", youtubeQueuePath, "Lagu sekarang dilewati."),
    stop: () => action("POST", "/api/youtube/queue/stop", "Lagu YouTube dihentikan."),
  };
}

export interface PickedRequester {
  username: string;
  displayName: string;
  avatar: string;
}

export type SongRequestAction = "complete" | "skip" | "reject" | "moveUp" | "moveDown" | "start" | "remove";

export interface SongRequestControls {
  state: SongRequestStore;
  busy: boolean;
  status: string;
  setStatus: (text: string) => void;
  add: (title: string, artist: string, picked: PickedRequester | null) => Promise<boolean>;
  act: (id: string, action: SongRequestAction) => void;
  confirm: (id: string, title: string, artist: string) => void;
  clearAll: () => void;
}

const songRequestsPath = "/api/song-requests";

export function useSongRequests(tabOpen: boolean, fetchImpl: FetchLike = browserFetch): SongRequestControls {
  const [state, setState] = useState<SongRequestStore>(emptySongRequestState);
  const [status, setStatus] = useState("");
  const { busy, busyRef, run } = useBusy();
  const tabOpenRef = useRef(tabOpen);
  useEffect(() => {
    tabOpenRef.current = tabOpen;
  }, [tabOpen]);

  const read = useCallback(async () => {
    try {
      const response = await dockRequest(fetchImpl, songRequestsPath);
      const next = response.ok ? readSongRequestStore(await response.json()) : undefined;
      if (!next) throw new Error("unreadable");
      setState(next);
    } catch {
      if (tabOpenRef.current) setStatus("Playlist Request belum bisa dibaca.");
    }
  }, [fetchImpl]);

  const poll = useCallback(() => {
    if (!busyRef.current) void read();
  }, [busyRef, read]);
  usePoll(poll, tabOpen ? requestsOpenPollMs : closedTabPollMs, tabOpen);

  const takeState = useCallback(
    async (body: Record<string, unknown>) => {
      const next = readSongRequestStore(body.state);
      if (next) setState(next);
      else await read();
    },
    [read],
  );

  /** One request; true when it succeeded. Failures show the answer's error or `fallback`. */
  const send = useCallback(
    (method: string, body: unknown, fallback: string, done: string) =>
      run(async () => {
        try {
          const response = await dockRequest(fetchImpl, songRequestsPath, jsonInit(method, body));
          const answer = await readJson(response);
          if (!response.ok) {
            setStatus(errorText(answer) || fallback);
            return false;
          }
          await takeState(answer);
          setStatus(done);
          return true;
        } catch (error) {
          setStatus((error instanceof Error && error.message) || fallback);
          return false;
        }
      }),
    [fetchImpl, run, takeState],
  );

  const add = useCallback(
    async (title: string, artist: string, picked: PickedRequester | null) => {
      const name = title.trim();
      if (!name) {
        setStatus("Judul lagu wajib diisi.");
        return false;
      }
      return send(
        "POST",
        {
          title: name,
          artist: artist.trim(),
          username: picked?.username || "host",
          displayName: picked?.displayName || "Host",
          profileImageUrl: picked?.avatar || "",
          source: picked ? "dock" : "manual",
          status: "waiting",
          originalComment: picked ? name : "",
        },
        "Gagal menambah request.",
        "Request lagu masuk antrean.",
      );
    },
    [send],
  );

  const act = useCallback(
    (id: string, action: SongRequestAction) => void send("PATCH", { id, action }, "Aksi playlist gagal.", "Playlist diperbarui."),
    [send],
  );

  const confirm = useCallback(
    (id: string, title: string, artist: string) => {
      const name = title.trim();
      if (!name) return;
      void send("PATCH", { id, action: "confirm", title: name, artist: artist.trim() }, "Aksi playlist gagal.", "Playlist diperbarui.");
    },
    [send],
  );

  const clearAll = useCallback(
    () =>
      void run(async () => {
        try {
          const response = await dockRequest(fetchImpl, songRequestsPath, jsonInit("DELETE"));
          if (!response.ok) return;
          setState(readSongRequestStore((await readJson(response)).state) ?? emptySongRequestState);
          setStatus("Playlist Request dikosongkan.");
        } catch {
          // The list stays as it was.
        }
      }),
    [fetchImpl, run],
  );

  return { state, busy, status, setStatus, add, act, confirm, clearAll };
}

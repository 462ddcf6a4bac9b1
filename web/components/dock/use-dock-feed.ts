"use client";

// The dock's live feed: polled every 650 ms from the cursor, the list of the
// chosen filter fetched whole on every filter change, the featured-chat send
// (by click, or for every new entry with auto highlight) and "Clear Dock".
import { useCallback, useEffect, useRef, useState } from "react";
import { dockRequest, jsonInit, sendToFeaturedChat, type FetchLike } from "@/lib/dock/dock-api";
import { featuredSentText, type DockEntry } from "@/lib/dock/dock-entry";
import {
  applyDockPoll,
  applyFilteredList,
  clearDockFeed,
  dockEntryCap,
  initialDockFeed,
  markSent,
  unmarkSent,
  type DockFeed,
  type DockFilter,
} from "@/lib/dock/dock-feed";

export const dockFeedPollMs = 650;
const sentTextMs = 1800;

const browserFetch: FetchLike = (input, init) => fetch(input, init);

async function getJson(fetchImpl: FetchLike, path: string): Promise<unknown> {
  const response = await dockRequest(fetchImpl, path);
  return response.json();
}

export interface DockFeedControls {
  feed: DockFeed;
  status: string;
  setStatus: (text: string) => void;
  send: (entry: DockEntry) => void;
  clear: () => void;
}

export function useDockFeed(options: {
  filter: DockFilter;
  autoHighlight: boolean;
  onFresh: (entries: readonly DockEntry[]) => void;
  fetchImpl?: FetchLike;
}): DockFeedControls {
  const { filter, autoHighlight, onFresh } = options;
  const fetchImpl = options.fetchImpl ?? browserFetch;
  const feedRef = useRef<DockFeed>(initialDockFeed);
  const [feed, setFeed] = useState<DockFeed>(initialDockFeed);
  const [status, setStatusText] = useState("");
  const filterRef = useRef(filter);
  const statusTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const onFreshRef = useRef(onFresh);
  useEffect(() => {
    onFreshRef.current = onFresh;
  }, [onFresh]);

  const commit = useCallback((next: DockFeed) => {
    if (next === feedRef.current) return;
    feedRef.current = next;
    setFeed(next);
  }, []);

  const setStatus = useCallback((text: string) => {
    clearTimeout(statusTimer.current);
    setStatusText(text);
  }, []);

  useEffect(() => () => clearTimeout(statusTimer.current), []);

  const highlight = useCallback(
    async (entry: DockEntry, silent: boolean) => {
      const outcome = await sendToFeaturedChat(fetchImpl, entry);
      if (silent) return;
      if (!outcome.ok) {
        commit(unmarkSent(feedRef.current, entry.seq));
        setStatus(outcome.text);
        return;
      }
      commit(markSent(feedRef.current, entry.seq));
      setStatus(featuredSentText);
      statusTimer.current = setTimeout(() => setStatusText(""), sentTextMs);
    },
    [commit, fetchImpl, setStatus],
  );

  // The feed poll; switching auto highlight restarts it (and polls at once),
  // keeping the cursor, the clear mark and the primed mark.
  useEffect(() => {
    let stopped = false;
    const poll = () => {
      getJson(fetchImpl, `/api/tiktok/messages?since=${feedRef.current.cursor.cursor}`).then(
        (body) => {
          if (stopped) return;
          const { feed: next, fresh } = applyDockPoll(feedRef.current, body, filterRef.current);
          commit(next);
          if (fresh.length === 0) return;
          if (autoHighlight) for (const entry of fresh) void highlight(entry, true);
          onFreshRef.current(fresh);
        },
        () => undefined,
      );
    };
    poll();
    const timer = setInterval(poll, dockFeedPollMs);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [autoHighlight, commit, fetchImpl, highlight]);

  // The whole list of the filter; an answer for an earlier filter is dropped.
  useEffect(() => {
    filterRef.current = filter;
    const query = new URLSearchParams({ since: "0", limit: String(dockEntryCap), offset: "0" });
    if (filter !== "all") query.set("eventType", filter);
    let current = true;
    getJson(fetchImpl, `/api/tiktok/messages?${query}`).then(
      (body) => {
        if (current && filterRef.current === filter) commit(applyFilteredList(feedRef.current, body));
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [commit, fetchImpl, filter]);

  const send = useCallback((entry: DockEntry) => void highlight(entry, false), [highlight]);

  const clear = useCallback(() => {
    dockRequest(fetchImpl, "/api/tiktok/clear", jsonInit("POST")).then(
      (response) => {
        if (response.ok) commit(clearDockFeed(feedRef.current));
      },
      () => undefined,
    );
  }, [commit, fetchImpl]);

  return { feed, status, setStatus, send, clear };
}

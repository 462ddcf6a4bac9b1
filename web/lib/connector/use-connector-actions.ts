"use client";

// What the connector page's buttons do: Start and Stop Engine (the user name
// stored first), opening Dock Control and copying the session id, with the
// busy state and the short notice they leave.
import { useCallback, useEffect, useRef, useState, type Dispatch, type SetStateAction } from "react";
import type { DesktopStateHandle } from "../desktop-state/use-desktop-state";
import { desktopApi } from "../desktop-api";
import { connect, disconnect, fetchDocument, storeUsername } from "./connector-actions";
import {
  cleanUsername,
  connectingStatus,
  dockPopupFeatures,
  errorStatus,
  type PendingAction,
  type TikTokStatus,
} from "./connector-state";

const noticeMs = 1800;

async function copyText(text: string): Promise<void> {
  if (navigator.clipboard?.writeText) {
    await navigator.clipboard.writeText(text);
    return;
  }
  const area = document.createElement("textarea");
  area.value = text;
  area.style.position = "fixed";
  area.style.opacity = "0";
  document.body.appendChild(area);
  area.select();
  document.execCommand("copy");
  area.remove();
}

export interface ConnectorActions {
  /** What the user typed, until it is stored (undefined: the document's name shows). */
  input: string | undefined;
  setInput: (value: string) => void;
  busy: boolean;
  pending: PendingAction;
  notice: string;
  start: (username: string) => Promise<void>;
  stop: () => Promise<void>;
  openDock: () => Promise<void>;
  copySessionId: () => void;
}

export function useConnectorActions(
  desktop: DesktopStateHandle,
  setLive: Dispatch<SetStateAction<TikTokStatus | undefined>>,
): ConnectorActions {
  const sessionId = desktop.sessionId;
  const [input, setInput] = useState<string | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const [pending, setPending] = useState<PendingAction>(undefined);
  const [notice, setNotice] = useState("");
  const noticeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => () => clearTimeout(noticeTimer.current), []);

  const showNotice = useCallback((text: string) => {
    setNotice(text);
    clearTimeout(noticeTimer.current);
    noticeTimer.current = setTimeout(() => setNotice(""), noticeMs);
  }, []);

  const start = async (username: string) => {
    const name = cleanUsername(username);
    setInput(name);
    setBusy(true);
    setPending("connect");
    setLive((previous) => connectingStatus(previous, name, Date.now()));
    // Only the user name is written, over the document as it is stored now.
    await storeUsername(sessionId, name).catch(() => undefined);
    try {
      const answer = await connect(name);
      if (answer.status) setLive(answer.status);
      else if (answer.error) setLive(errorStatus(name, answer.error, Date.now()));
      else throw new Error("");
      const document = await fetchDocument(sessionId);
      const stored = answer.status?.username || name;
      desktop.setState({ ...document, tiktok: { ...document.tiktok, username: stored } });
      setInput(undefined);
    } catch (error) {
      const message = error instanceof Error && error.message ? error.message : "Gagal menghubungkan ke TikTok.";
      setLive(errorStatus(name, message, Date.now()));
    } finally {
      setBusy(false);
      setPending(undefined);
    }
  };

  const stop = async () => {
    setBusy(true);
    setPending("disconnect");
    try {
      const answer = await disconnect();
      if (answer.status) setLive(answer.status);
      desktop.setState(await fetchDocument(sessionId));
    } catch {
      // The live status stays as it was.
    } finally {
      setBusy(false);
      setPending(undefined);
    }
  };

  const openDock = async () => {
    if (desktopApi.isDesktop()) {
      try {
        await desktopApi.openDockControl();
      } catch (error) {
        const text = error instanceof Error ? error.message : String(error ?? "");
        showNotice(text ? `Dock Control belum bisa dibuka: ${text}` : "Dock Control belum bisa dibuka.");
      }
      return;
    }
    const popup = window.open("/dock-control", "velmo-dock-control", dockPopupFeatures(window.screen.width, window.screen.height));
    if (!popup) showNotice("Popup Dock diblokir browser.");
    else popup.focus();
  };

  const copySessionId = () => void copyText(sessionId).then(() => showNotice("Session ID disalin"), () => undefined);

  return { input, setInput, busy, pending, notice, start, stop, openDock, copySessionId };
}

"use client";

// The overlays page's state: the two overlays as loaded and as edited, the
// "Saved" note and the save itself. Edits stay in the page until a save,
// which stores only what was edited and takes the stored document back.
import { useCallback, useEffect, useRef, useState } from "react";
import type { JsonObject } from "../state/values";
import { applyEdits, editedOverlaysOf } from "./overlay-edits";
import { loadOverlaysDocument, saveOverlayEdits } from "./overlays-document";

export const savedNoteMs = 1800;

type Pair = { chat: JsonObject; join: JsonObject };

export interface OverlaysEditor {
  /** Undefined until a document with both overlays has arrived. */
  edited: Pair | undefined;
  editChat: (change: (chat: JsonObject) => JsonObject) => void;
  editJoin: (change: (join: JsonObject) => JsonObject) => void;
  save: () => Promise<void>;
  saving: boolean;
  saved: boolean;
  saveError: string;
}

export function useOverlaysEditor(sessionId: string): OverlaysEditor {
  const [held, setHeld] = useState<{ loaded: Pair; edited: Pair } | undefined>(undefined);
  const [saved, setSaved] = useState(false);
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState("");
  const alive = useRef(true);
  const savedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  // What is shown, kept where a save started in the same moment as an edit
  // (a script's click) reads it too; every change goes through `commit`.
  const latest = useRef(held);
  const commit = useCallback((next: { loaded: Pair; edited: Pair }) => {
    latest.current = next;
    setHeld(next);
  }, []);

  useEffect(() => {
    alive.current = true;
    // A failed or unreadable load leaves the page loading; nothing is retried.
    loadOverlaysDocument(sessionId).then(
      (document) => {
        const pair = editedOverlaysOf(document);
        if (alive.current && pair) commit({ loaded: pair, edited: pair });
      },
      () => undefined,
    );
    return () => {
      alive.current = false;
      clearTimeout(savedTimer.current);
    };
  }, [sessionId, commit]);

  const edit = useCallback(
    (which: keyof Pair, change: (overlay: JsonObject) => JsonObject) => {
      const h = latest.current;
      if (h) commit({ ...h, edited: { ...h.edited, [which]: change(h.edited[which]) } });
    },
    [commit],
  );
  const editChat = useCallback((change: (chat: JsonObject) => JsonObject) => edit("chat", change), [edit]);
  const editJoin = useCallback((change: (join: JsonObject) => JsonObject) => edit("join", change), [edit]);

  const save = useCallback(async () => {
    const sent = latest.current;
    if (!sent) return;
    setSaving(true);
    setSaveError("");
    try {
      const answer = await saveOverlayEdits(sessionId, sent.loaded, sent.edited);
      const stored = editedOverlaysOf(answer, sent.loaded.chat.id);
      if (!stored) throw new Error("The stored document has no chat list or welcome overlay.");
      if (!alive.current) return;
      // Edits made while the save was on its way stay on top of what was stored.
      const now = latest.current ?? sent;
      commit({
        loaded: stored,
        edited: {
          chat: applyEdits(stored.chat, sent.edited.chat, now.edited.chat) as JsonObject,
          join: applyEdits(stored.join, sent.edited.join, now.edited.join) as JsonObject,
        },
      });
      setSaved(true);
      clearTimeout(savedTimer.current);
      savedTimer.current = setTimeout(() => setSaved(false), savedNoteMs);
    } catch (error) {
      // The edits stay as they are; the note says the save did not happen.
      if (alive.current) setSaveError(error instanceof Error ? error.message : String(error));
    } finally {
      if (alive.current) setSaving(false);
    }
  }, [sessionId, commit]);

  return { edited: held?.edited, editChat, editJoin, save, saving, saved, saveError };
}

"use client";

// A development page, linked from nowhere: opens one of the studio's
// automation, YouTube or song-request dialogs on the fixed desktop session,
// so they can be used and checked apart from the studio's card grid.
// "?editor=automation" opens one at once; the line under the buttons shows
// what the open dialog last reported.
import { useState } from "react";
import { DesktopNativeApiBridge } from "@/components/bridge/desktop-native-api-bridge";
import { AutomationDialog } from "@/components/studio/dialogs/automation-dialog";
import type { StudioNotice } from "@/components/studio/dialogs/dialog-props";
import { SongRequestDialog } from "@/components/studio/dialogs/song-request-dialog";
import { YouTubeDialog } from "@/components/studio/dialogs/youtube-dialog";
import { Button } from "@/components/ui/button";
import { useDesktopState } from "@/lib/desktop-state/use-desktop-state";
import { defaultDesktopSessionId } from "@/lib/session-id";

const editors = ["automation", "youtube", "song-request"] as const;
type Editor = (typeof editors)[number];

export default function StudioEditorsPage() {
  const sessionId = defaultDesktopSessionId;
  const { state, loading } = useDesktopState(sessionId);
  // The dialogs render only once the document has loaded, after hydration.
  const [open, setOpen] = useState<Editor | null>(() => {
    const wanted = typeof window === "undefined" ? null : new URLSearchParams(window.location.search).get("editor");
    return editors.includes(wanted as Editor) ? (wanted as Editor) : null;
  });
  const [report, setReport] = useState<string[]>([]);
  const onNotice = (notice: StudioNotice) => setReport((r) => [...r, typeof notice === "string" ? notice : notice.text]);
  const common = {
    onClose: () => setOpen(null),
    sessionId,
    publicOrigin: typeof window === "undefined" ? "" : window.location.origin,
    onNotice,
  };

  return (
    <main className="min-h-screen bg-background p-8 text-foreground">
      <DesktopNativeApiBridge />
      <h1 className="mb-6 text-2xl font-bold">Studio dialogs</h1>
      <div className="flex gap-3">
        {editors.map((editor) => (
          <Button key={editor} type="button" onClick={() => setOpen(editor)}>
            {editor}
          </Button>
        ))}
      </div>
      <ol className="mt-4 text-sm text-muted-foreground" data-testid="editor-report">
        {report.map((line, i) => (
          <li key={i}>{line}</li>
        ))}
      </ol>
      {loading ? null : (
        <>
          <AutomationDialog {...common} open={open === "automation"} overlayId="obs-trigger" automation={state.automation} />
          <YouTubeDialog {...common} open={open === "youtube"} overlayId="youtube-playlist" />
          <SongRequestDialog {...common} open={open === "song-request"} overlayId="song-request-playlist" />
        </>
      )}
    </main>
  );
}

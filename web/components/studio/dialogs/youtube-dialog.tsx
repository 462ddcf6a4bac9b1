"use client";

// The studio's YouTube dialog: the looks of the player card and of the queue
// list, the comment command that queues a song, a live preview, and Apply &
// Copy URL, which stores the looks and the request rule and copies the OBS
// link of the open tab.
import { useEffect, useMemo, useState } from "react";
import { YouTubeEmbeddedStageContext } from "@/components/overlay/youtube/youtube-contexts";
import { YouTubePlaylistRuntime } from "@/components/overlay/youtube/youtube-playlist-runtime";
import { PreviewStage } from "@/components/studio/preview-stage";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import type { AutomationConfig } from "@/lib/automation/automation-config";
import { getControlTextDefault } from "@/lib/catalog/control-defaults";
import { cardTitle } from "@/lib/studio-dialogs/card-title";
import { copyText } from "@/lib/studio/studio-services";
import { youtubePlaylistFontFamilies } from "@/lib/state/limits";
import { cn } from "@/lib/utils";
import { createYouTubePreviewState } from "@/lib/youtube/preview-state";
import type { YouTubeOverlayKind } from "@/lib/youtube/templates";
import {
  defaultYouTubeEditorValues,
  loadYouTubeCommandPrefix,
  loadYouTubeEditorChoices,
  saveYouTubeEditor,
  youtubeOverlayUrl,
  youtubePlayerTemplateChoices,
  youtubePlaylistTemplateChoices,
  youtubePreviewStageSizes,
  youtubeVisualizerChoices,
  type YouTubeEditorValues,
} from "@/lib/youtube/youtube-editor";
import { DialogFrame } from "./dialog-frame";
import { ChoiceSelect, ControlField } from "./dialog-fields";
import type { StudioDialogProps } from "./dialog-props";

export interface YouTubeDialogProps extends StudioDialogProps {
  /** The studio's Test Trigger of the YouTube playlist (a sample request to the queue). */
  onTest?: () => void;
  /** The automation section the save stored, for the dashboard's runner. */
  onSaved?: (automation: AutomationConfig) => void;
}

export function YouTubeDialog(props: YouTubeDialogProps) {
  if (!props.open) return null;
  return <YouTubeDialogBody {...props} />;
}

/** Hides the page's horizontal overflow while the dialog is open. */
function useNoHorizontalOverflow() {
  useEffect(() => {
    const body = document.body;
    const before = body.style.overflowX;
    body.style.overflowX = "hidden";
    return () => {
      body.style.overflowX = before;
    };
  }, []);
}

function YouTubeDialogBody({ onClose, sessionId, language = "id", publicOrigin, onTest, onSaved, onNotice }: YouTubeDialogProps) {
  useNoHorizontalOverflow();
  const [tab, setTab] = useState<YouTubeOverlayKind>("player");
  const [values, setValues] = useState<YouTubeEditorValues>(defaultYouTubeEditorValues);
  const [saving, setSaving] = useState(false);
  const previewState = useMemo(() => createYouTubePreviewState(), []);

  useEffect(() => {
    let live = true;
    void loadYouTubeEditorChoices().then((choices) => live && setValues((v) => ({ ...v, ...choices })));
    loadYouTubeCommandPrefix(sessionId).then(
      (commandPrefix) => live && setValues((v) => ({ ...v, commandPrefix })),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [sessionId]);

  const set = (change: Partial<YouTubeEditorValues>) => setValues((v) => ({ ...v, ...change }));
  const player = tab === "player";
  const templates = player ? youtubePlayerTemplateChoices : youtubePlaylistTemplateChoices;
  const template = player ? values.playerTemplate : values.playlistTemplate;
  const fontKey = player ? "playerFontFamily" : "playlistFontFamily";
  const shownPrefix = values.commandPrefix.trim() || getControlTextDefault("youtube-playlist.commandPrefix") || "play";
  const stage = youtubePreviewStageSizes[template] ?? youtubePreviewStageSizes.classic;
  const visualizer = youtubeVisualizerChoices.find((v) => v.id === values.visualizer) ?? youtubeVisualizerChoices[0];

  const apply = async () => {
    setSaving(true);
    try {
      const automation = await saveYouTubeEditor(sessionId, values);
      onSaved?.(automation);
      onNotice?.("settingsSaved");
      await copyText(youtubeOverlayUrl(publicOrigin, tab, sessionId));
      onNotice?.("linkCopied");
    } catch {
      // A failed save shows nothing and copies nothing.
    } finally {
      setSaving(false);
    }
  };

  return (
    <DialogFrame
      name="youtube-playlist"
      title={cardTitle("youtube-playlist", language, "YouTube Playlist")}
      subtitle={`Comment ${values.commandPrefix.trim() || "play"} + judul/penyanyi akan masuk playlist YouTube.`}
      closeLabel="Tutup modal YouTube Playlist"
      onClose={onClose}
    >
      <div className="grid gap-5 lg:grid-cols-[300px_minmax(0,1fr)]">
        <aside className="grid content-start gap-3">
          <div role="tablist" className="grid grid-cols-2 gap-1 rounded-lg bg-muted p-1">
            {(["player", "playlist"] as const).map((kind) => (
              <button
                key={kind}
                type="button"
                role="tab"
                aria-selected={tab === kind}
                onClick={() => setTab(kind)}
                className={cn(
                  "rounded-md px-3 py-1.5 text-sm font-bold",
                  tab === kind ? "bg-background text-foreground shadow-sm" : "text-muted-foreground",
                )}
              >
                {kind === "player" ? "Player" : "Playlist"}
              </button>
            ))}
          </div>
          <h3 className="text-sm font-black uppercase tracking-wide">Pilih Tema</h3>
          <div className="grid max-h-[420px] gap-2 overflow-y-auto pr-1">
            {templates.map((t) => (
              <button
                key={t.id}
                type="button"
                aria-pressed={t.id === template}
                onClick={() => set(player ? { playerTemplate: t.id } : { playlistTemplate: t.id })}
                className={cn(
                  "rounded-xl border p-3 text-left transition-colors",
                  t.id === template ? "border-primary bg-accent" : "border-border bg-secondary/40 hover:border-primary/50",
                )}
              >
                <span className="block text-sm font-black">{t.name}</span>
                <span className="mt-0.5 block text-xs text-muted-foreground">{t.description}</span>
              </button>
            ))}
          </div>
          <Button type="button" variant="outline" disabled={!onTest} onClick={() => onTest?.()}>
            Test Trigger
          </Button>
          <Button type="button" disabled={saving} onClick={() => void apply()}>
            {player ? "Apply & Copy URL Player" : "Apply & Copy URL Playlist"}
          </Button>
        </aside>
        <div className="grid min-w-0 content-start gap-4">
          <div className="grid gap-4 md:grid-cols-2">
            {player ? (
              <ControlField label="Command Comment" hint={`Contoh: ${shownPrefix} Sempurna - Andra and The Backbone`}>
                <Input value={values.commandPrefix} placeholder="play" onChange={(e) => set({ commandPrefix: e.target.value })} />
              </ControlField>
            ) : null}
            <ControlField label="Font Text" hint={`Untuk tab ${player ? "Player" : "Playlist"}.`}>
              <ChoiceSelect value={values[fontKey]} options={youtubePlaylistFontFamilies} onChange={(v) => set({ [fontKey]: v })} />
            </ControlField>
            {player ? (
              <ControlField label="Visual Audio" hint={visualizer.description}>
                <ChoiceSelect
                  value={values.visualizer}
                  options={youtubeVisualizerChoices.map((v) => ({ value: v.id, label: v.name }))}
                  onChange={(visualizer) => set({ visualizer })}
                />
              </ControlField>
            ) : null}
          </div>
          <PreviewStage width={stage.width} height={stage.height} minScale={0.25} className="h-[420px]">
            <YouTubeEmbeddedStageContext.Provider value={true}>
              <div style={{ width: stage.width, height: stage.height }} className="relative">
                <YouTubePlaylistRuntime
                  kind={player ? "player" : "playlist"}
                  template={template}
                  visualizer={values.visualizer}
                  fontFamily={values[fontKey]}
                  previewState={previewState}
                />
              </div>
            </YouTubeEmbeddedStageContext.Provider>
          </PreviewStage>
        </div>
      </div>
    </DialogFrame>
  );
}

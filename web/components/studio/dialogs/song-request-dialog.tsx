"use client";

// The studio's song-request dialog ("Playlist Request Karaoke"): the comment
// prefixes, AI classification with the user's own Groq key, the list's look
// and title, a preview of the karaoke list, a test request and the OBS link.
// The settings live on the native side and are read and stored through the
// local server; the stored key is never shown, only its masked form.
import { useEffect, useState } from "react";
import { SongRequestRuntime } from "@/components/overlay/song-request/song-request-runtime";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { songRequestMaxList } from "@/lib/catalog/rule-limits";
import { defaultSongRequestSettings, readSongRequestSettings, type SongRequestOverlaySettings } from "@/lib/song-requests/song-list";
import {
  commitPendingPrefix,
  deleteSongRequestKey,
  fetchSongRequestSettings,
  groqKeyPrefix,
  normalizePrefixes,
  postSongRequestTest,
  putSongRequestSettings,
  rememberSongRequestLimit,
  songRequestOverlayUrl,
  songRequestSaveBody,
} from "@/lib/song-requests/song-request-settings";
import { isPlainObject } from "@/lib/state/values";
import { cardTitle } from "@/lib/studio-dialogs/card-title";
import { copyText } from "@/lib/studio/studio-services";
import { cn } from "@/lib/utils";
import { PreviewStage } from "@/components/studio/preview-stage";
import { DialogFrame, DialogSection } from "./dialog-frame";
import { ControlField, SliderField } from "./dialog-fields";
import type { StudioDialogProps } from "./dialog-props";
import { HeaderSwitch } from "./dialog-toast";
import { GroqTutorial } from "./groq-tutorial";
import { PrefixChips } from "./prefix-chips";

export function SongRequestDialog(props: StudioDialogProps) {
  if (!props.open) return null;
  return <SongRequestDialogBody {...props} />;
}

const themes = [
  { id: "karaoke-queue", name: "Karaoke Queue", description: "Tampilan klasik." },
  { id: "velmo-playlist", name: "Velmo Playlist", description: "Card + thumbnail." },
] as const;

const errorText = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

function SongRequestDialogBody({ onClose, sessionId, language = "id", publicOrigin, onNotice }: StudioDialogProps) {
  const limit = songRequestMaxList;
  const [settings, setSettings] = useState<SongRequestOverlaySettings>({ ...defaultSongRequestSettings, maxList: limit });
  const [chips, setChips] = useState<string[]>(defaultSongRequestSettings.prefixes);
  const [pending, setPending] = useState("");
  const [keyField, setKeyField] = useState("");
  const [busy, setBusy] = useState(false);
  const [tutorial, setTutorial] = useState(false);
  // Every outcome is one of the studio's toasts.
  const toast = (text: string) => onNotice?.({ text });

  /** An answer's settings replace the working ones; its prefixes, when it has some, the chips. */
  const take = (answer: unknown) => {
    setSettings((current) => ({ ...(readSongRequestSettings(answer, current) ?? current), maxList: limit }));
    const prefixes = isPlainObject(answer) && Array.isArray(answer.prefixes) ? normalizePrefixes(answer.prefixes) : [];
    if (prefixes.length > 0) setChips(prefixes);
  };

  useEffect(() => {
    let live = true;
    void rememberSongRequestLimit();
    fetchSongRequestSettings().then(
      (answer) => live && take(answer),
      () => live && toast("Pengaturan Playlist Request belum bisa dibaca."),
    );
    return () => {
      live = false;
    };
    // Read once when the dialog opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const set = (change: Partial<SongRequestOverlaySettings>) => setSettings((s) => ({ ...s, ...change }));

  /** Stores the dialog's settings; true when they were stored. */
  const save = async (testConnection: boolean): Promise<boolean> => {
    const nextChips = commitPendingPrefix(chips, pending);
    setChips(nextChips);
    setPending("");
    void rememberSongRequestLimit();
    setBusy(true);
    try {
      const stored = await putSongRequestSettings(songRequestSaveBody(settings, nextChips, keyField, testConnection), "Gagal menyimpan pengaturan.");
      take(stored);
      setKeyField("");
      toast(testConnection ? "Groq API key terhubung." : "Pengaturan Playlist Request disimpan.");
      return true;
    } catch (error) {
      toast(errorText(error, "Pengaturan gagal disimpan."));
      return false;
    } finally {
      setBusy(false);
    }
  };

  const switchEnabled = async (enabled: boolean) => {
    const before = settings.enabled;
    set({ enabled });
    setBusy(true);
    try {
      // Only the switch is stored; the other edits stay in the dialog until a save.
      await putSongRequestSettings({ enabled }, "Status Playlist Request gagal disimpan.");
      toast(enabled ? "Playlist Request diaktifkan." : "Playlist Request dinonaktifkan.");
    } catch (error) {
      set({ enabled: before });
      toast(errorText(error, "Status Playlist Request gagal disimpan."));
    } finally {
      setBusy(false);
    }
  };

  const removeKey = async () => {
    setBusy(true);
    try {
      take(await deleteSongRequestKey());
      setKeyField("");
      toast("Groq API key dihapus dan Smart AI dimatikan.");
    } catch (error) {
      toast(errorText(error, "Gagal menghapus key."));
    } finally {
      setBusy(false);
    }
  };

  const applyAndCopy = async () => {
    if (!(await save(false))) return;
    await copyText(songRequestOverlayUrl(publicOrigin, sessionId));
    onNotice?.("linkCopied");
  };

  const testTrigger = async () => {
    if (!(await save(false))) return;
    setBusy(true);
    try {
      await postSongRequestTest();
      toast("Test request masuk melalui parser dan tampil di antrean.");
    } catch (error) {
      toast(errorText(error, "Test Trigger Playlist Request gagal."));
    } finally {
      setBusy(false);
    }
  };

  const enabled = settings.enabled;
  return (
    <DialogFrame
      name="song-request-playlist"
      title={cardTitle("song-request-playlist", language, "Playlist Request Karaoke")}
      subtitle="Kelola prefix, Smart AI Groq, dan tampilan antrean karaoke di OBS."
      closeLabel="Tutup"
      onClose={onClose}
      headerEnd={<HeaderSwitch checked={enabled} disabled={busy} label="Playlist Request" onChange={(on) => void switchEnabled(on)} />}
    >
      <div className="grid gap-5 lg:grid-cols-[380px_minmax(0,1fr)]">
        <div className="grid content-start gap-4">
          <DialogSection title="Deteksi komentar" hint="Prefix selalu bekerja tanpa AI.">
            <div className="grid gap-3">
              <div className="grid gap-1.5 text-xs font-bold text-muted-foreground">
                <span>Prefix komentar</span>
                <PrefixChips
                  chips={chips}
                  pending={pending}
                  onChange={(nextChips, nextPending) => {
                    setChips(nextChips);
                    setPending(nextPending);
                  }}
                />
              </div>
              <label className="flex items-start gap-2 text-sm font-bold">
                <input
                  type="checkbox"
                  className="mt-0.5 size-4 accent-primary"
                  checked={settings.smartAiEnabled}
                  onChange={(e) => set({ smartAiEnabled: e.target.checked })}
                />
                <span>
                  Smart AI
                  <span className="block text-xs font-medium text-muted-foreground">Komentar tanpa prefix masuk Kandidat.</span>
                </span>
              </label>
            </div>
          </DialogSection>
          <DialogSection
            title={
              <span className="flex items-center justify-between gap-2">
                <span>Groq BYOK</span>
                <Button type="button" size="sm" variant="outline" className="h-7 normal-case" onClick={() => setTutorial(true)}>
                  Tutorial
                </Button>
              </span>
            }
          >
            <div className="grid gap-3">
              <p className="text-xs text-muted-foreground">Key hanya tersimpan terenkripsi di perangkat ini. Model: {settings.model}.</p>
              <Input
                type="password"
                aria-label="Groq API key"
                autoComplete="off"
                value={keyField}
                placeholder={settings.hasApiKey && settings.maskedApiKey ? settings.maskedApiKey : `${groqKeyPrefix}xxxxxxxxxxxxxxxxxxxxxxxx`}
                onChange={(e) => setKeyField(e.target.value)}
              />
              <div className="grid grid-cols-2 gap-2">
                <Button type="button" variant="outline" disabled={busy || (!keyField.trim() && !settings.hasApiKey)} onClick={() => void save(true)}>
                  Test Key
                </Button>
                <Button type="button" variant="outline" disabled={busy || !settings.hasApiKey} onClick={() => void removeKey()}>
                  Hapus Key
                </Button>
              </div>
            </div>
          </DialogSection>
          <DialogSection title="Tema playlist">
            <div className="grid gap-3">
              <div className="grid grid-cols-2 gap-2">
                {themes.map((t) => (
                  <button
                    key={t.id}
                    type="button"
                    aria-pressed={settings.theme === t.id}
                    onClick={() => set({ theme: t.id })}
                    className={cn(
                      "rounded-xl border p-3 text-left",
                      settings.theme === t.id ? "border-primary bg-accent" : "border-border bg-secondary/40 hover:border-primary/50",
                    )}
                  >
                    <span className="block text-sm font-black">{t.name}</span>
                    <span className="block text-xs text-muted-foreground">{t.description}</span>
                  </button>
                ))}
              </div>
              <ControlField label="Judul overlay">
                <Input value={settings.overlayTitle} onChange={(e) => set({ overlayTitle: e.target.value })} />
              </ControlField>
              <SliderField
                label={`Antrean terlihat: ${settings.visibleCount}`}
                value={settings.visibleCount}
                min={1}
                max={12}
                step={1}
                onChange={(visibleCount) => set({ visibleCount })}
              />
              <div className="rounded-lg bg-secondary/60 p-3 text-xs">
                <div className="flex justify-between font-bold">
                  <span>Max list aktif</span>
                  <span>{limit} lagu</span>
                </div>
                <p className="mt-1 text-muted-foreground">Batas ini menghitung request kandidat, menunggu, dan aktif; lagu selesai atau dilewati tidak dihitung.</p>
              </div>
            </div>
          </DialogSection>
          <div className="grid grid-cols-2 gap-2">
            <Button type="button" variant="outline" disabled={busy || !enabled} onClick={() => void testTrigger()}>
              Test Trigger
            </Button>
            <Button type="button" disabled={busy} onClick={() => void applyAndCopy()}>
              Apply & Copy URL
            </Button>
          </div>
        </div>
        <PreviewStage width={900} height={640} minScale={0.3} className="h-[640px] bg-black/30">
          <div className="relative h-[640px] w-[900px]">
            <SongRequestRuntime preview settings={settings} />
          </div>
        </PreviewStage>
      </div>
      {tutorial ? <GroqTutorial onClose={() => setTutorial(false)} /> : null}
    </DialogFrame>
  );
}

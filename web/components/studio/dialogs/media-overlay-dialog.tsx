"use client";

// The media overlay dialog: up to five pictures, GIFs or vector animations,
// each with its own OBS address, applied one at a time. A local file is
// copied into the program's data folder and the item is applied at once.
import { useCallback, useEffect, useRef, useState } from "react";
import { StaticOverlayVisual } from "@/components/overlay/static/static-overlay-visual";
import { Button } from "@/components/ui/button";
import { Label } from "@/components/ui/label";
import type { StaticOverlayItem } from "@/lib/state/document";
import { cardTitle } from "@/lib/studio-dialogs/card-title";
import { withOrigin } from "@/lib/studio-dialogs/dialog-links";
import { getStaticOverlayHref } from "@/lib/studio/overlay-urls";
import { copyText } from "@/lib/studio/studio-services";
import {
  addStaticItem,
  itemsWithApplied,
  itemsWithout,
  patchStaticItem,
  selectedIdAfter,
  staticItemLimit,
  staticItemProblem,
  staticItemSourceLine,
  staticUploadAccept,
  workingAfterStore,
} from "@/lib/studio-dialogs/media-items";
import { clampFieldInput } from "@/lib/studio-dialogs/number-input";
import { storeStaticItems, uploadStaticFile, type StaticOverlayBlock } from "@/lib/studio-dialogs/media-store";
import { readStateDocument } from "@/lib/studio-dialogs/section-save";
import { sanitizeStaticOverlay } from "@/lib/state/sanitize-sections";
import { modalText } from "@/lib/studio/modal-texts";
import { cn } from "@/lib/utils";
import { DialogFrame, DialogSection } from "./dialog-frame";
import { NumberField, SelectField, SliderField, SwitchField, TextField } from "./dialog-fields";
import type { StudioDialogProps } from "./dialog-props";

export interface MediaOverlayDialogProps extends StudioDialogProps {
  /** The studio's media block; without one the dialog reads the document. */
  block?: unknown;
  onSaved?: (block: StaticOverlayBlock) => void;
}

const kindOptions = [
  { value: "image", label: "Image" },
  { value: "gif", label: "GIF" },
  { value: "lottie", label: "Lottie JSON" },
] as const;
const sourceOptions = [
  { value: "local-path", label: "Local Path" },
  { value: "url", label: "URL" },
] as const;
const fitOptions = [
  { value: "contain", label: "contain" },
  { value: "cover", label: "cover" },
  { value: "fill", label: "fill" },
] as const;
const positionOptions = ["center", "top-left", "top", "top-right", "left", "right", "bottom-left", "bottom", "bottom-right"].map(
  (value) => ({ value, label: value }),
);

export function MediaOverlayDialog(props: MediaOverlayDialogProps) {
  const { open, onClose, sessionId, publicOrigin, language = "id", onNotice, onSaved, block } = props;
  const t = modalText[language];
  const [items, setItems] = useState<StaticOverlayItem[]>(() => (block === undefined ? [] : sanitizeStaticOverlay(block).items));
  const [selectedId, setSelectedId] = useState<string | undefined>(() => items[0]?.id);
  const [uploadingId, setUploadingId] = useState<string | undefined>(undefined);
  const [problem, setProblem] = useState("");
  const itemsRef = useRef(items);
  const fileField = useRef<HTMLInputElement | null>(null);

  const showItems = useCallback((next: StaticOverlayItem[], keep?: string) => {
    itemsRef.current = next;
    setItems(next);
    setSelectedId((current) => selectedIdAfter(next, keep ?? current));
  }, []);

  // A new block from the studio replaces the dialog's list (by identity);
  // the block the dialog itself just stored comes back that way and changes
  // nothing, so edits not applied yet stay.
  const [seenBlock, setSeenBlock] = useState(block);
  const [savedBlock, setSavedBlock] = useState<StaticOverlayBlock | undefined>(undefined);
  if (block !== seenBlock) {
    setSeenBlock(block);
    if (block !== undefined && block !== savedBlock) {
      const next = sanitizeStaticOverlay(block).items;
      setItems(next);
      setSelectedId((current) => selectedIdAfter(next, current));
    }
  }
  useEffect(() => {
    itemsRef.current = items;
  }, [items]);

  useEffect(() => {
    if (!open || block !== undefined) return;
    let alive = true;
    readStateDocument(sessionId).then(
      (document) => alive && showItems(sanitizeStaticOverlay(document.staticOverlay).items),
      () => undefined,
    );
    return () => {
      alive = false;
    };
  }, [open, block, sessionId, showItems]);

  const selected = items.find((item) => item.id === selectedId);

  const edit = (patch: Partial<StaticOverlayItem>) => {
    if (!selected) return;
    setProblem("");
    showItems(patchStaticItem(itemsRef.current, selected.id, patch));
  };

  /** Stores one change of the stored list; the dialog keeps its edits of the other items. */
  const store = async (change: (stored: StaticOverlayItem[]) => StaticOverlayItem[], settledId: string) => {
    try {
      const saved = await storeStaticItems(sessionId, change);
      showItems(workingAfterStore(saved.items, itemsRef.current, settledId));
      setSavedBlock(saved);
      onSaved?.(saved);
      onNotice?.("staticSaved");
    } catch {
      // A failed read or write leaves the list as it is, without a message.
    }
  };

  const applyItem = async (item: StaticOverlayItem) => {
    const refused = staticItemProblem(item);
    if (refused) {
      setProblem(refused);
      return;
    }
    setProblem("");
    await store((stored) => itemsWithApplied(stored, item), item.id);
  };

  const removeSelected = async () => {
    if (!selected) return;
    const id = selected.id;
    await store((stored) => itemsWithout(stored, id), id);
  };

  const chooseFile = async (file: File | undefined) => {
    if (fileField.current) fileField.current.value = "";
    if (!file || !selected) return;
    const id = selected.id;
    setUploadingId(id);
    setProblem("");
    try {
      const name = await uploadStaticFile(sessionId, id, file);
      const next = patchStaticItem(itemsRef.current, id, { sourceMode: "local-path", sourcePath: name });
      showItems(next);
      const item = next.find((i) => i.id === id);
      if (item) await applyItem(item);
    } catch (error) {
      setProblem(error instanceof Error ? error.message : String(error));
    } finally {
      setUploadingId(undefined);
    }
  };

  if (!open) return null;
  const title = cardTitle("static-overlay", language, "Media Overlay");
  const itemUrl = selected ? withOrigin(publicOrigin, getStaticOverlayHref(sessionId, selected.id)) : "";

  return (
    <DialogFrame name="static-overlay" title={title} subtitle={t.staticLimit} closeLabel="Tutup modal Static Overlay" onClose={onClose}>
      <div className="grid gap-4 lg:grid-cols-[240px_minmax(0,1fr)_320px]">
        <DialogSection title={`${t.asset} ${items.length}/${staticItemLimit}`}>
          {items.length === 0 ? <p className="text-sm text-muted-foreground">{t.emptyAsset}</p> : null}
          <ul className="space-y-2" aria-label={t.asset}>
            {items.map((item, index) => (
              <li key={item.id}>
                <button
                  type="button"
                  data-item-id={item.id}
                  aria-pressed={item.id === selectedId}
                  onClick={() => setSelectedId(item.id)}
                  className={cn(
                    "w-full rounded-md border px-3 py-2 text-left",
                    item.id === selectedId ? "border-primary bg-accent" : "border-border hover:bg-secondary",
                  )}
                >
                  <span className="block truncate text-sm font-semibold">{item.name || `Static Asset ${index + 1}`}</span>
                  <span className="block truncate text-xs text-muted-foreground">{staticItemSourceLine(item)}</span>
                </button>
              </li>
            ))}
          </ul>
          <Button
            type="button"
            variant="outline"
            className="w-full"
            disabled={items.length >= staticItemLimit}
            onClick={() => {
              const added = addStaticItem(itemsRef.current);
              showItems(added.items, added.selectedId);
            }}
          >
            {t.addAsset}
          </Button>
        </DialogSection>

        <DialogSection>
          <div
            className="relative aspect-video w-full overflow-hidden rounded-md border border-border bg-[repeating-conic-gradient(#ffffff0d_0%_25%,transparent_0%_50%)] bg-[length:24px_24px]"
            data-testid="media-preview"
          >
            {selected ? (
              <StaticOverlayVisual
                key={[selected.id, selected.sourcePath, selected.sourceUrl, selected.assetKind, selected.width, selected.height, selected.position].join("|")}
                item={selected}
                sessionId={sessionId}
                assetOrigin={publicOrigin}
                preview
              />
            ) : null}
          </div>
          <p className="text-xs text-muted-foreground">{t.previewSaved}</p>
          {selected ? (
            <div className="flex flex-col gap-1.5">
              <Label htmlFor="media-item-url" className="text-xs font-semibold text-muted-foreground">
                {t.itemUrl}
              </Label>
              <div className="flex gap-2">
                <input
                  id="media-item-url"
                  readOnly
                  value={itemUrl}
                  className="h-10 w-full rounded-md border border-input bg-background px-3 font-mono text-xs"
                />
                <Button
                  type="button"
                  onClick={async () => {
                    await copyText(itemUrl);
                    onNotice?.("linkCopied");
                  }}
                >
                  {t.copy}
                </Button>
              </div>
            </div>
          ) : null}
        </DialogSection>

        <DialogSection>
          {!selected ? (
            <p className="text-sm text-muted-foreground">{t.addAssetHint}</p>
          ) : (
            <>
              <TextField label={t.name} value={selected.name} onChange={(name) => edit({ name })} />
              <SwitchField label={t.enableItem} checked={selected.enabled} onChange={(enabled) => edit({ enabled })} />
              <SelectField label={t.type} value={selected.assetKind} options={kindOptions} onChange={(assetKind) => edit({ assetKind })} />
              <SelectField label={t.source} value={selected.sourceMode} options={sourceOptions} onChange={(sourceMode) => edit({ sourceMode })} />
              {selected.sourceMode === "url" ? (
                <TextField
                  label="Source URL"
                  value={selected.sourceUrl}
                  placeholder="https://example.com/asset.gif"
                  onChange={(sourceUrl) => edit({ sourceUrl })}
                />
              ) : (
                <div className="flex flex-col gap-1.5">
                  <span className="text-xs font-semibold text-muted-foreground">{t.localFile}</span>
                  <input
                    ref={fileField}
                    type="file"
                    accept={staticUploadAccept}
                    className="sr-only"
                    id="media-file"
                    aria-label={t.localFile}
                    disabled={uploadingId === selected.id}
                    onChange={(e) => void chooseFile(e.target.files?.[0])}
                  />
                  <Button type="button" variant="outline" disabled={uploadingId === selected.id} onClick={() => fileField.current?.click()}>
                    {uploadingId === selected.id ? t.copyingFile : t.chooseFile}
                  </Button>
                  <span className="truncate text-xs text-muted-foreground" data-testid="media-source-path">
                    {selected.sourcePath || t.noFile}
                  </span>
                </div>
              )}
              <div className="grid grid-cols-2 gap-3">
                <NumberField label="Width" value={selected.width} min={16} max={3840} onChange={(v) => edit({ width: clampFieldInput(v, 16, 3840, 640, true) })} />
                <NumberField label="Height" value={selected.height} min={16} max={3840} onChange={(v) => edit({ height: clampFieldInput(v, 16, 3840, 360, true) })} />
              </div>
              <SelectField label="Fit" value={selected.fit} options={fitOptions} onChange={(fit) => edit({ fit })} />
              <SelectField label={t.position} value={selected.position} options={positionOptions} onChange={(position) => edit({ position })} />
              <SliderField
                label={`Opacity ${Math.round(selected.opacity * 100)}%`}
                value={selected.opacity}
                min={0}
                max={1}
                step={0.05}
                onChange={(opacity) => edit({ opacity })}
              />
              <SwitchField label="Loop Lottie" checked={selected.loop} onChange={(loop) => edit({ loop })} />
              <SwitchField
                label="Transparent Background"
                checked={selected.backgroundTransparent}
                onChange={(backgroundTransparent) => edit({ backgroundTransparent })}
              />
              {problem ? (
                <p role="alert" className="text-sm text-destructive">
                  {problem}
                </p>
              ) : null}
              <div className="flex gap-2">
                <Button type="button" variant="destructive" onClick={() => void removeSelected()}>
                  {t.remove}
                </Button>
                <Button type="button" className="flex-1" onClick={() => {
                    const item = itemsRef.current.find((i) => i.id === selected.id);
                    if (item) void applyItem(item);
                  }}>
                  {t.applyItem}
                </Button>
              </div>
            </>
          )}
        </DialogSection>
      </div>
    </DialogFrame>
  );
}


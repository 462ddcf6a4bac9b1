"use client";

// The dock's Request tab: the song being sung, the AI candidates (accepted
// through an inline edit form), the karaoke queue with its row actions, the
// history, and the footer that adds a request by hand or from a chat message.
import { Check, Pencil, X } from "lucide-react";
import { useState } from "react";
import { confidencePercent, requesterLine, songRequestView } from "@/lib/dock/dock-queues";
import type { SongRequestItem } from "@/lib/song-requests/song-list";
import { cn } from "@/lib/utils";
import { dockAccent, dockDanger, type DockPalette } from "./dock-theme";
import type { PickedRequester, SongRequestAction, SongRequestControls } from "./use-dock-queues";

const rowButtons: readonly [string, SongRequestAction][] = [
  ["Naik", "moveUp"],
  ["Turun", "moveDown"],
  ["Mulai", "start"],
  ["Hapus", "remove"],
];

function small(palette: DockPalette) {
  return cn("inline-flex h-7 items-center gap-1 rounded-[8px] px-2.5 text-[11px] font-extrabold disabled:opacity-50 [&_svg]:size-3.5", palette.tool);
}

function CandidateRow({ item, requests, palette }: { item: SongRequestItem; requests: SongRequestControls; palette: DockPalette }) {
  const [editing, setEditing] = useState(false);
  const [title, setTitle] = useState(item.title);
  const [artist, setArtist] = useState(item.artist);
  const field = cn("h-8 min-w-0 flex-1 rounded-[8px] px-2.5 text-[12px] font-semibold outline-none focus-visible:ring-2 focus-visible:ring-ring", palette.field);
  if (editing) {
    return (
      <form
        className="flex flex-col gap-2"
        data-dock-candidate-form={item.id}
        onSubmit={(event) => {
          event.preventDefault();
          if (!title.trim()) return;
          requests.confirm(item.id, title, artist);
          setEditing(false);
        }}
      >
        <div className="flex gap-2">
          <input aria-label="Judul lagu" placeholder="Judul lagu" value={title} onChange={(e) => setTitle(e.target.value)} className={field} autoFocus />
          <input aria-label="Penyanyi (opsional)" placeholder="Penyanyi (opsional)" value={artist} onChange={(e) => setArtist(e.target.value)} className={field} />
        </div>
        <div className="flex gap-2">
          <button type="submit" disabled={requests.busy || !title.trim()} className={cn(small(palette), dockAccent, "border-0")}>
            <Check />
            Terima
          </button>
          <button
            type="button"
            className={small(palette)}
            onClick={() => {
              setEditing(false);
              setTitle(item.title);
              setArtist(item.artist);
            }}
          >
            <X />
            Batal
          </button>
        </div>
      </form>
    );
  }
  return (
    <div className="flex items-center gap-2">
      <div className="min-w-0 flex-1">
        <p className="truncate text-[13px] font-extrabold">{item.title}</p>
        <p className={cn("truncate text-[11px] font-semibold", palette.muted)}>
          {item.artist || requesterLine(item)} · {confidencePercent(item.confidence)}
        </p>
      </div>
      <button type="button" className={small(palette)} disabled={requests.busy} onClick={() => setEditing(true)}>
        <Pencil />
        Edit & Terima
      </button>
      <button type="button" className={small(palette)} disabled={requests.busy} onClick={() => requests.act(item.id, "reject")}>
        Tolak
      </button>
    </div>
  );
}

export function DockRequestsBody({ requests, palette }: { requests: SongRequestControls; palette: DockPalette }) {
  const view = songRequestView(requests.state);
  const card = cn("rounded-[16px] p-4", palette.card);
  return (
    <div className="flex flex-col gap-3 p-3">
      {view.active ? (
        <section className={card} data-dock-active="">
          <h2 className="text-[15px] font-black">Sedang Dinyanyikan</h2>
          <p className="mt-2 text-[14px] font-extrabold">{view.active.title}</p>
          <p className={cn("text-[12px] font-semibold", palette.muted)}>{view.active.artist || requesterLine(view.active)}</p>
          <div className="mt-3 flex gap-2">
            <button type="button" className={cn(small(palette), dockAccent, "border-0")} disabled={requests.busy} onClick={() => requests.act(view.active!.id, "complete")}>
              Selesai
            </button>
            <button type="button" className={small(palette)} disabled={requests.busy} onClick={() => requests.act(view.active!.id, "skip")}>
              Skip
            </button>
          </div>
        </section>
      ) : null}
      {view.candidates.length > 0 ? (
        <section className={card} data-dock-candidates="">
          <h2 className="text-[15px] font-black">Kandidat AI</h2>
          <p className={cn("mb-3 text-[12px] font-semibold", palette.muted)}>Konfirmasi dan edit sebelum masuk antrean.</p>
          <div className="flex flex-col gap-3">
            {view.candidates.map((item) => (
              <CandidateRow key={item.id} item={item} requests={requests} palette={palette} />
            ))}
          </div>
        </section>
      ) : null}
      <section className={card}>
        <h2 className="text-[15px] font-black">Antrean Karaoke</h2>
        <p className={cn("mb-3 text-[12px] font-semibold", palette.muted)}>{view.waiting.length} lagu menunggu.</p>
        {view.waiting.length === 0 ? (
          <div className="py-4 text-center">
            <p className="text-[14px] font-extrabold">Belum ada request.</p>
            <p className={cn("text-[12px] font-semibold", palette.muted)}>Komentar “req judul lagu” akan masuk otomatis.</p>
          </div>
        ) : (
          <ol className="flex flex-col gap-2.5" data-dock-waiting="">
            {view.waiting.map((item, i) => (
              <li key={item.id} className="flex flex-wrap items-center gap-2">
                <span className={cn("w-5 shrink-0 text-right text-[12px] font-black", palette.muted)}>{i + 1}</span>
                <div className="min-w-0 flex-1">
                  <p className="truncate text-[13px] font-extrabold">{item.title}</p>
                  <p className={cn("truncate text-[11px] font-semibold", palette.muted)}>
                    {item.artist || requesterLine(item)} · {item.requestCount} request
                  </p>
                </div>
                <div className="flex gap-1">
                  {rowButtons.map(([label, action]) => (
                    <button
                      key={action}
                      type="button"
                      disabled={requests.busy}
                      onClick={() => requests.act(item.id, action)}
                      className={cn(small(palette), action === "remove" && "text-[#ef3236]")}
                    >
                      {label}
                    </button>
                  ))}
                </div>
              </li>
            ))}
          </ol>
        )}
      </section>
      {view.history.length > 0 ? (
        <details className={card}>
          <summary className="cursor-pointer text-[13px] font-black">Riwayat selesai / skip</summary>
          <ul className="mt-2 flex flex-col gap-1">
            {view.history.map((item) => (
              <li key={item.id} className="flex justify-between gap-2 text-[12px] font-semibold">
                <span className="truncate">{item.title}</span>
                <span className={palette.muted}>{item.status}</span>
              </li>
            ))}
          </ul>
        </details>
      ) : null}
    </div>
  );
}

export function DockRequestsFooter(props: {
  requests: SongRequestControls;
  palette: DockPalette;
  title: string;
  artist: string;
  onTitle: (text: string) => void;
  onArtist: (text: string) => void;
  picked: PickedRequester | null;
  onAdded: () => void;
}) {
  const { requests, palette, picked } = props;
  const field = cn("h-9 min-w-0 flex-1 rounded-[10px] px-3 text-[13px] font-semibold outline-none focus-visible:ring-2 focus-visible:ring-ring", palette.field);
  const hint = picked ? `Request dari ${picked.displayName}` : "Tambah manual atau pilih komentar dari tab Chat.";
  return (
    <>
      <form
        className="flex gap-2"
        onSubmit={(event) => {
          event.preventDefault();
          void requests.add(props.title, props.artist, picked).then((ok) => ok && props.onAdded());
        }}
      >
        <input aria-label="Judul lagu" placeholder="Judul lagu" value={props.title} onChange={(e) => props.onTitle(e.target.value)} className={field} />
        <input aria-label="Penyanyi (opsional)" placeholder="Penyanyi (opsional)" value={props.artist} onChange={(e) => props.onArtist(e.target.value)} className={field} />
        <button type="submit" disabled={requests.busy} className={cn("h-9 shrink-0 rounded-[10px] px-4 text-[12px] font-extrabold disabled:opacity-50", dockAccent)}>
          Tambah
        </button>
      </form>
      <p className={cn("min-h-[18px] text-[12px] font-semibold", palette.muted)} role="status" data-dock-status="">
        {requests.status || hint}
      </p>
      <button
        type="button"
        disabled={requests.busy || requests.state.items.length === 0}
        onClick={requests.clearAll}
        className={cn("inline-flex h-9 w-fit items-center rounded-[10px] px-3 text-[12px] font-extrabold disabled:opacity-50", dockDanger)}
      >
        Clear Semua
      </button>
    </>
  );
}

"use client";

// The song-request queue in its two looks: "karaoke-queue" (any theme other
// than "velmo-playlist") and "velmo-playlist". Songs keep their element as
// they move; rows enter and leave with a spring.
import "@/styles/song-request.css";
import { AnimatePresence, motion, type Transition } from "motion/react";
import {
  getSongRequestDisplayRequester,
  selectSongList,
  songCoverGradient,
  songRequestTitle,
  type SongRequestItem,
  type SongRequestOverlaySettings,
} from "@/lib/song-requests/song-list";
import { DiscIcon, ListIcon, MicIcon, NoteIcon, PeopleIcon } from "./song-request-icons";

const spring: Transition = { type: "spring", stiffness: 420, damping: 34, mass: 0.7 };
const yellow = "#FFD21A";

interface Props {
  items: SongRequestItem[];
  settings: SongRequestOverlaySettings;
  /** Rows enter this many seconds apart (the preview's 0.045). */
  stagger?: number;
}

function Empty() {
  return (
    <div className="px-8 py-7 text-center" data-song-empty>
      <div className="text-[22px] font-extrabold">Belum ada request lagu</div>
      <div className="mt-2 text-[16px] font-semibold text-white/60">Ketik “req judul lagu” di komentar.</div>
    </div>
  );
}

function Overflow({ count, look }: { count: number; look: string }) {
  if (count <= 0) return null;
  return (
    <motion.div
      key={`overflow-${look}`}
      initial={{ opacity: 0, y: 8 }}
      animate={{ opacity: 1, y: 0 }}
      className="px-2 pt-1 text-center text-[16px] font-bold text-white/70"
      data-song-overflow
    >
      +{count} req lainnya
    </motion.div>
  );
}

function Chip({ count }: { count: number }) {
  return (
    <span className="rounded-full bg-black/35 px-3 py-1 text-[14px] font-extrabold text-white" data-song-chip>
      {count} antrean
    </span>
  );
}

function KaraokeQueue({ items, settings, stagger = 0 }: Props) {
  const view = selectSongList(items, settings.visibleCount);
  return (
    <div className="w-[760px] max-w-full overflow-hidden rounded-[32px] border border-white/10 bg-[#0c0a12]/95 text-white shadow-2xl">
      <div className="flex items-center gap-4 px-7 py-5" style={{ background: "linear-gradient(90deg, rgba(124,58,237,0.55), rgba(219,39,119,0.45))" }}>
        <span style={{ color: yellow }}>
          <ListIcon size={30} />
        </span>
        <div className="min-w-0 flex-1">
          <div className="text-[13px] font-extrabold uppercase tracking-[0.18em] text-white/70">Karaoke Queue</div>
          <div className="truncate text-[26px] font-black">{songRequestTitle(settings)}</div>
        </div>
        <Chip count={view.waiting.length} />
      </div>
      <div className="flex flex-col gap-3 p-5">
        {view.empty ? <Empty /> : null}
        <AnimatePresence initial={false} mode="popLayout">
          {view.active ? (
            <motion.div
              key={`song-request-${view.active.id}`}
              layout
              transition={spring}
              initial={{ opacity: 0, y: 18, scale: 0.96 }}
              animate={{ opacity: 1, y: 0, scale: 1 }}
              exit={{ opacity: 0, x: 28, scale: 0.96 }}
              className="velmo-song-active flex items-center gap-4 rounded-[24px] border border-[#FFD21A]/60 bg-[#FFD21A]/10 p-4"
              data-song-active={view.active.id}
            >
              <span className="flex h-[72px] w-[72px] shrink-0 items-center justify-center rounded-[20px] text-[#17120a]" style={{ background: yellow }}>
                <MicIcon />
              </span>
              <div className="min-w-0">
                <div className="text-[13px] font-extrabold uppercase tracking-[0.16em]" style={{ color: yellow }}>
                  Sedang Dinyanyikan
                </div>
                <div className="truncate text-[24px] font-black">{view.active.title}</div>
                <div className="truncate text-[16px] font-semibold text-white/65">{view.active.artist || getSongRequestDisplayRequester(view.active)}</div>
              </div>
            </motion.div>
          ) : null}
          {view.shown.map((item, index) => (
            <motion.div
              key={`song-request-${item.id}`}
              layout
              transition={{ ...spring, delay: index * stagger }}
              initial={{ opacity: 0, y: 18, scale: 0.96 }}
              animate={{ opacity: 1, y: 0, scale: 1 }}
              exit={{ opacity: 0, x: 28, scale: 0.96 }}
              className="flex items-center gap-4 rounded-[18px] bg-white/[0.06] px-4 py-3"
              data-song-row={item.id}
            >
              <span className="w-8 shrink-0 text-center text-[20px] font-black" style={{ color: yellow }}>
                {index + 1}
              </span>
              <div className="min-w-0 flex-1">
                <div className="truncate text-[19px] font-extrabold">{item.title}</div>
                <div className="truncate text-[14px] font-semibold text-white/60">{item.artist || getSongRequestDisplayRequester(item)}</div>
              </div>
              <span className="flex shrink-0 items-center gap-1 text-[15px] font-bold text-white/75">
                <PeopleIcon /> {item.requestCount}
              </span>
            </motion.div>
          ))}
        </AnimatePresence>
        <Overflow count={view.overflow} look="karaoke" />
      </div>
    </div>
  );
}

function Cover({ item }: { item: SongRequestItem }) {
  const [from, to] = songCoverGradient(item);
  return (
    <span
      className="relative flex h-[82px] w-[112px] shrink-0 items-center justify-center overflow-hidden rounded-[16px] text-white/90"
      style={{ background: `linear-gradient(135deg, ${from}, ${to})` }}
    >
      <DiscIcon />
      <span className="absolute bottom-2 right-2">
        <NoteIcon size={18} />
      </span>
    </span>
  );
}

function Requester({ item }: { item: SongRequestItem }) {
  const label = getSongRequestDisplayRequester(item);
  const picture = item.requesters[0]?.profileImageUrl;
  return (
    <span className="flex min-w-0 items-center gap-2 text-[14px] font-semibold text-white/70">
      {picture ? (
        <img src={picture} alt="" className="h-6 w-6 shrink-0 rounded-full object-cover" />
      ) : (
        <span className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full bg-white/15 text-[12px] font-black">{[...label][0]?.toUpperCase()}</span>
      )}
      <span className="truncate">{label}</span>
    </span>
  );
}

function PlaylistCard({ item, position, active }: { item: SongRequestItem; position: number; active: boolean }) {
  return (
    <div
      className={`flex items-center gap-4 rounded-[20px] p-3 ${active ? "border-2 border-[#FFD21A] bg-[#FFD21A]/15" : "border border-white/10 bg-white/[0.05]"}`}
    >
      <div className="relative">
        <Cover item={item} />
        <span className="absolute -left-2 -top-2 rounded-[10px] px-2 py-0.5 text-[14px] font-black text-[#17120a]" style={{ background: yellow }}>
          {active ? "ON" : String(position).padStart(2, "0")}
        </span>
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        {active ? (
          <span className="text-[12px] font-extrabold uppercase tracking-[0.16em]" style={{ color: yellow }}>
            Sedang dinyanyikan
          </span>
        ) : null}
        <span className="truncate text-[20px] font-black">{item.title}</span>
        <span className="truncate text-[15px] font-semibold text-white/65">{item.artist || "Penyanyi belum diisi"}</span>
        <span className="flex items-center gap-3">
          <Requester item={item} />
          {item.requestCount > 1 ? <span className="shrink-0 text-[13px] font-bold" style={{ color: yellow }}>{item.requestCount} request</span> : null}
        </span>
      </div>
    </div>
  );
}

function VelmoPlaylist({ items, settings, stagger = 0 }: Props) {
  const view = selectSongList(items, settings.visibleCount);
  const row = { initial: { opacity: 0, x: 28, scale: 0.97 }, animate: { opacity: 1, x: 0, scale: 1 }, exit: { opacity: 0, x: 38, scale: 0.96 } };
  return (
    <div className="w-[700px] max-w-full overflow-hidden rounded-[24px] border border-white/10 bg-[#0d0a16]/95 text-white shadow-2xl">
      <div className="flex items-center gap-4 bg-[#3b1673] px-6 py-4">
        <span style={{ color: yellow }}>
          <ListIcon size={28} />
        </span>
        <div className="min-w-0 flex-1">
          <div className="text-[13px] font-extrabold uppercase tracking-[0.18em] text-white/70">Velmo Playlist</div>
          <div className="truncate text-[24px] font-black">{songRequestTitle(settings)}</div>
        </div>
        <Chip count={view.waiting.length} />
      </div>
      <div className="flex flex-col gap-3 p-4">
        {view.empty ? <Empty /> : null}
        <AnimatePresence initial={false} mode="popLayout">
          {view.active ? (
            <motion.div key={`song-request-${view.active.id}`} layout transition={spring} {...row} data-song-active={view.active.id}>
              <PlaylistCard item={view.active} position={0} active />
            </motion.div>
          ) : null}
          {view.shown.map((item, index) => (
            <motion.div key={`song-request-${item.id}`} layout transition={{ ...spring, delay: index * stagger }} {...row} data-song-row={item.id}>
              <PlaylistCard item={item} position={index + 1} active={false} />
            </motion.div>
          ))}
        </AnimatePresence>
        <Overflow count={view.overflow} look="playlist" />
      </div>
    </div>
  );
}

export function SongRequestVisual(props: Props) {
  const look = props.settings.theme === "velmo-playlist" ? "velmo-playlist" : "karaoke-queue";
  return (
    <div className="velmo-song-request pointer-events-none absolute inset-x-0 bottom-10 flex justify-center px-10" data-look={look}>
      {look === "velmo-playlist" ? <VelmoPlaylist {...props} /> : <KaraokeQueue {...props} />}
    </div>
  );
}

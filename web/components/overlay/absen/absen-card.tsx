// One heart check-in or superfan card in its theme. Every theme is built from
// the same parts (frame, avatar, copy, hearts, decorations) so that the
// entering and leaving motion of the style sheet staggers them alike.
import type { ReactNode } from "react";
import { withExclamation, type AbsenCard as AbsenCardRecord, type AbsenCopy, type AbsenThemeId } from "@/lib/alerts/absen-cards";
import { Crown, GlossyHeart, LevelGem, OutlineHeart, PixelHeart, Sparkle } from "../alerts/alert-shapes";
import { BunnyShape, ComicBalloon, Doodles, HexRow, LaurelBranch, StarburstShape } from "./absen-decor";

export interface AbsenCardProps {
  card: AbsenCardRecord;
  theme: AbsenThemeId;
  copy: AbsenCopy;
  greeting: string;
  pill: string;
  leaving: boolean;
}

function Avatar({ card, className }: { card: AbsenCardRecord; className: string }) {
  return (
    <div className={`absen-avatar ${className}`}>
      <img src={card.avatar} alt="" referrerPolicy="no-referrer" />
    </div>
  );
}

function Hearts({ children }: { children: ReactNode }) {
  return <div className="absen-hearts">{children}</div>;
}

function Confetti({ count, colors }: { count: number; colors: string[] }) {
  return (
    <div className="absen-deco absen-confetti" aria-hidden="true">
      {Array.from({ length: count }, (_, i) => (
        <i
          key={i}
          style={{
            left: `${6 + ((i * 37) % 88)}%`,
            top: `${i % 2 === 0 ? 3 + ((i * 7) % 12) : 84 + ((i * 5) % 11)}%`,
            background: colors[i % colors.length],
            transform: `rotate(${(i * 47) % 180}deg)`,
          }}
        />
      ))}
    </div>
  );
}

/** The name and level as the titles show them. */
function NameLevel({ card }: { card: AbsenCardRecord }) {
  return (
    <>
      <span className="absen-name">{card.displayName}</span>
      <LevelGem level={card.badgeLevelUser} />
    </>
  );
}

function PurplePill({ card, pill }: AbsenCardProps) {
  return (
    <>
      <div className="absen-frame absen-pp-pill" />
      <Avatar card={card} className="absen-pp-avatar" />
      <div className="absen-copy absen-pp-copy">
        <div className="absen-pp-name">
          <span className="absen-name">{card.displayName}</span> <span className="absen-pp-level">(<LevelGem level={card.badgeLevelUser} />)</span>
        </div>
        <div className="absen-divider" />
        <div className="absen-pp-text">&ldquo;{pill}&rdquo;</div>
      </div>
      <Hearts>
        <GlossyHeart className="absen-heart" style={{ left: 18, top: 96 }} size={54} />
        <GlossyHeart className="absen-heart" style={{ right: 10, top: 40 }} size={44} />
        <GlossyHeart className="absen-heart" style={{ right: 182, top: 118 }} size={36} />
      </Hearts>
    </>
  );
}

function KawaiiHadir({ card, copy }: AbsenCardProps) {
  return (
    <>
      <div className="absen-frame absen-kw-circle">
        <Avatar card={card} className="absen-kw-avatar" />
      </div>
      <BunnyShape className="absen-deco absen-kw-bunny" />
      <Confetti count={8} colors={["#ff7ab6", "#7dd3fc", "#fde047", "#a78bfa"]} />
      <div className="absen-copy absen-kw-bubble">
        <div className="absen-kw-user">
          <NameLevel card={card} />
        </div>
        <div className="absen-kw-text">{copy.kawaii}</div>
      </div>
      <Hearts>
        <GlossyHeart className="absen-heart" style={{ left: 86, top: 40 }} size={40} from="#ff9ccf" to="#ff4f9a" />
      </Hearts>
    </>
  );
}

function CardAbsent({ card, pill }: AbsenCardProps) {
  return (
    <>
      <div className="absen-frame absen-ca-paper">
        <i className="absen-ca-tape absen-ca-tape-left" />
        <i className="absen-ca-tape absen-ca-tape-right" />
        <Doodles className="absen-deco absen-ca-doodles" />
      </div>
      <Sparkle className="absen-deco absen-ca-sparkle" style={{ left: 70, top: 70 }} size={30} color="#f59e0b" />
      <Sparkle className="absen-deco absen-ca-sparkle" style={{ right: 76, top: 120 }} size={22} color="#8b5cf6" />
      <Avatar card={card} className="absen-ca-avatar" />
      <div className="absen-copy absen-ca-copy">
        <div className="absen-ca-identity">
          <NameLevel card={card} />
        </div>
        <div className="absen-ca-title">{withExclamation(pill)}</div>
      </div>
      <Hearts>
        <GlossyHeart className="absen-heart" style={{ right: 148, top: 196 }} size={58} />
      </Hearts>
    </>
  );
}

/** The wide panels: avatar at the left, kicker, title and subtitle at the right. */
function Panel({ card, theme, greeting, pill }: AbsenCardProps) {
  const kicker =
    theme === "gold-crown-vip" ? `VIP - ${greeting}` : theme === "hex-tech-green" ? "> SISTEM.ABSEN_OK" : greeting;
  const heart =
    theme === "gold-crown-vip" ? (
      <GlossyHeart className="absen-heart" size={52} from="#ffe89a" to="#c98b12" />
    ) : theme === "hex-tech-green" ? (
      <PixelHeart className="absen-heart" size={52} color="#39ffb0" />
    ) : (
      <OutlineHeart className="absen-heart" size={52} color={theme === "neon-cyber-cyan" ? "#ff5fd1" : "#b46bff"} />
    );
  return (
    <>
      <div className="absen-frame absen-panel-frame">
        {theme.startsWith("neon-cyber") && (
          <>
            <i className="absen-bracket absen-bracket-tl" />
            <i className="absen-bracket absen-bracket-br" />
          </>
        )}
        {theme === "glass-hologram" && (
          <>
            <i className="absen-bubble" style={{ left: "58%", top: 18, width: 26, height: 26 }} />
            <i className="absen-bubble" style={{ left: "82%", top: 140, width: 40, height: 40 }} />
            <i className="absen-bubble" style={{ left: "40%", top: 168, width: 16, height: 16 }} />
          </>
        )}
        {theme === "hex-tech-green" && (
          <>
            <HexRow className="absen-hex-row absen-hex-top" />
            <HexRow className="absen-hex-row absen-hex-bottom" />
          </>
        )}
      </div>
      {theme === "gold-crown-vip" && <Confetti count={10} colors={["#f1c265", "#fff3c4", "#e9a23b"]} />}
      <Avatar card={card} className="absen-panel-avatar" />
      {theme === "gold-crown-vip" && <Crown className="absen-deco absen-panel-crown" size={70} />}
      <div className="absen-copy absen-panel-copy">
        <div className="absen-panel-kicker">{kicker}</div>
        <div className="absen-panel-title">
          <NameLevel card={card} />
        </div>
        <div className="absen-panel-subtitle">{pill}</div>
      </div>
      <Hearts>{heart}</Hearts>
    </>
  );
}

function LaurelWreath({ card, pill }: AbsenCardProps) {
  return (
    <>
      <div className="absen-frame absen-lw-pill">
        <LaurelBranch className="absen-lw-branch absen-lw-left" />
        <LaurelBranch className="absen-lw-branch absen-lw-right" />
      </div>
      <Avatar card={card} className="absen-lw-avatar" />
      <div className="absen-copy absen-lw-copy">
        <div className="absen-lw-name">
          <span className="absen-name">{card.displayName}</span> (<LevelGem level={card.badgeLevelUser} />)
        </div>
        <div className="absen-divider" />
        <div className="absen-lw-text">&ldquo;{pill}&rdquo;</div>
      </div>
      <Hearts>
        <GlossyHeart className="absen-heart" style={{ right: 70, top: 40 }} size={44} from="#ffe89a" to="#c98b12" />
      </Hearts>
    </>
  );
}

function ComicPopArt({ card, pill }: AbsenCardProps) {
  return (
    <>
      <div className="absen-frame absen-cp-burst">
        <StarburstShape className="absen-cp-star" />
      </div>
      <ComicBalloon className="absen-deco absen-cp-balloon absen-cp-balloon-left" text="WOW!" />
      <ComicBalloon className="absen-deco absen-cp-balloon absen-cp-balloon-right" text="POW!" flip />
      <Avatar card={card} className="absen-cp-avatar" />
      <div className="absen-copy absen-cp-copy">
        <div className="absen-cp-kicker">
          <NameLevel card={card} />
        </div>
        <div className="absen-cp-title">{withExclamation(pill).toUpperCase()}</div>
      </div>
      <Hearts>
        <GlossyHeart className="absen-heart" style={{ right: 96, top: 70 }} size={50} />
      </Hearts>
    </>
  );
}

const drawings: Record<AbsenThemeId, (props: AbsenCardProps) => ReactNode> = {
  "purple-pill": PurplePill,
  "kawaii-hadir": KawaiiHadir,
  "card-absent": CardAbsent,
  "neon-cyber-purple": Panel,
  "neon-cyber-cyan": Panel,
  "glass-hologram": Panel,
  "gold-crown-vip": Panel,
  "laurel-wreath": LaurelWreath,
  "hex-tech-green": Panel,
  "comic-pop-art": ComicPopArt,
};

export function AbsenCard(props: AbsenCardProps) {
  const Drawing = drawings[props.theme];
  const panel = Drawing === Panel ? " absen-panel" : "";
  return (
    <div
      className={`absen-card absen-theme-${props.theme}${panel}${props.leaving ? " is-leaving" : ""}`}
      role="status"
      aria-label={`${props.card.displayName} ${props.copy.action}`}
      data-card-id={props.card.id}
    >
      <Drawing {...props} />
    </div>
  );
}

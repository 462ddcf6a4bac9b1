"use client";

// One gift showcase card in its theme: compact bars for the list themes,
// the big card for the single themes, the golden showcase of its own.
import "./gift-alert.css";
import "../alerts/alert-shapes.css";
import type { GiftAlertEvent } from "@/lib/alerts/gift-alert-events";
import { sanitizeGiftAlertThemeId } from "@/lib/state/sanitize";
import { GiftPicture } from "../alerts/alert-shapes";
import { GiftConfetti, GifterBadge, Petals, useCountUp } from "./gift-alert-parts";
import { GoldenShowcase } from "./golden-showcase";

export interface GiftAlertVisualProps {
  event: GiftAlertEvent;
  exiting: boolean;
  className?: string;
  animateCount?: boolean;
  compact?: boolean;
  pulseCount?: boolean;
  themeId?: string;
}

export function GiftAlertVisual({
  event,
  exiting,
  className = "",
  animateCount = false,
  compact = false,
  pulseCount = false,
  themeId = "premium-neon-banner",
}: GiftAlertVisualProps) {
  const theme = sanitizeGiftAlertThemeId(themeId);
  const count = useCountUp(event.giftCount, animateCount);
  const label = `${event.displayName} sent ${event.giftName} x${event.giftCount}`;
  // A changed count remounts the ticking parts, which replays their tick.
  const tick = pulseCount ? count : 0;
  if (theme === "golden-thankyou-showcase") {
    return <GoldenShowcase event={event} count={count} tick={tick} pulse={pulseCount} exiting={exiting} className={className} label={label} />;
  }
  const arcade = theme === "arcade-tall-card";
  const classes = ["gift-card", `gift-theme-${theme}`, compact ? "is-compact" : "", exiting ? "is-leaving" : "", className];
  return (
    <div className={classes.filter(Boolean).join(" ")} role="img" aria-label={label} data-theme={theme}>
      <div className="gift-glow" />
      <div className="gift-frame">
        <div className="gift-dots" />
      </div>
      {arcade ? <GiftConfetti src={event.giftImageUrl} /> : <Petals />}
      <div className="gift-avatar">
        <img src={event.avatar} alt="" referrerPolicy="no-referrer" />
      </div>
      <div className="gift-copy">
        <div className="gift-name">
          <span className="gift-name-text">{event.displayName}</span>
          <GifterBadge level={event.badgeLevelUser} imageUrl={event.badgeImageUrl} />
        </div>
        <div className="gift-action">sent a gift</div>
        <div className="gift-pill">
          <i className="gift-pill-dot" />
          {event.giftName.toUpperCase()}
        </div>
      </div>
      {!arcade && (
        <div className={`gift-stage${pulseCount ? " is-ticking" : ""}`} key={`stage-${tick}`}>
          <i className="gift-orbit" />
          <GiftPicture src={event.giftImageUrl} className="gift-picture" />
        </div>
      )}
      <div className="gift-count">
        <span className={`gift-count-value${pulseCount ? " is-ticking" : ""}`} key={`count-${tick}`}>
          <span className="gift-count-x">x</span>
          {count}
        </span>
      </div>
    </div>
  );
}

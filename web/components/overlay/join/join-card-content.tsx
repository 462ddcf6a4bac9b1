// What a welcome card holds: avatar, name, level badge and the status line,
// each only when its field shows, laid out by the card's template.
import { joinAvatarPlaceholder, joinLevel, joinName, type JoinEntry } from "@/lib/join/join-entry";
import type { JoinOverlaySettings } from "@/lib/join/join-entry";
import { LevelGem } from "../level-gem";

function LevelBadge({ join }: { join: JoinEntry }) {
  const level = joinLevel(join);
  if (level <= 1) return null;
  return (
    <span className="join-level-badge" aria-label={`Level user ${level}`}>
      {join.badgeImageUrl ? (
        <img className="join-level-image" src={join.badgeImageUrl} alt="" referrerPolicy="no-referrer" />
      ) : (
        <LevelGem className="join-level-gem" />
      )}
      <span aria-hidden="true">{level}</span>
    </span>
  );
}

export function JoinCardContent({ join, settings, status }: { join: JoinEntry; settings: JoinOverlaySettings; status: string }) {
  const fields = settings.visibleFields;
  const avatar = fields.avatar ? (
    <img className="join-avatar" src={join.avatar || joinAvatarPlaceholder} alt="" referrerPolicy="no-referrer" />
  ) : null;
  const badge = fields.badgeLevelUser ? <LevelBadge join={join} /> : null;
  if (settings.templateId === "join-card") {
    return (
      <>
        {avatar}
        {badge}
        {fields.username ? <span className="join-card-name">{joinName(join)}</span> : null}
        {fields.message ? <span className="join-card-status">{status}</span> : null}
      </>
    );
  }
  return (
    <>
      {avatar}
      <span className="join-copy">
        {fields.username || badge ? (
          <span className="join-name-row">
            {fields.username ? <strong>{joinName(join)}</strong> : null}
            {badge}
          </span>
        ) : null}
        {fields.message ? <span className="join-message">{status}</span> : null}
      </span>
    </>
  );
}

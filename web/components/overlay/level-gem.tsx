// The drawn gem beside a viewer's level where the live service sent no badge
// picture: a hexagon with an outline and two lighter facets.
export function LevelGem({
  className,
  fill = "#b74cff",
  outline = "#f7b64b",
  facet = "#ffd978",
}: {
  className?: string;
  fill?: string;
  outline?: string;
  facet?: string;
}) {
  return (
    <svg className={className} viewBox="0 0 24 24" width="1em" height="1em" aria-hidden="true" focusable="false">
      <path d="M12 1.8 21 7v10l-9 5.2L3 17V7z" fill={fill} stroke={outline} strokeWidth="1.8" strokeLinejoin="round" />
      <path d="M12 5.2 17.4 8.3 12 11.4 6.6 8.3z" fill={facet} opacity="0.9" />
      <path d="M12 11.4v7.2l-5.4-3.1V8.3z" fill={facet} opacity="0.35" />
    </svg>
  );
}

import type { ComponentProps } from "react";
import { cn } from "@/lib/utils";
import { fieldClasses } from "./field-styles";

// The toolkit's own drop-down look ignores the field's colours in some
// engines (a light box under light text on a dark page), so the box is drawn
// as a field with a chevron of its own; the open list stays the system's.
const chevron =
  "url(\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 12 12'%3E%3Cpath d='M2.5 4.5 6 8l3.5-3.5' fill='none' stroke='%239ca3af' stroke-width='1.6' stroke-linecap='round' stroke-linejoin='round'/%3E%3C/svg%3E\")";

/** A native select with the look of Input. */
export function Select({ className, style, ...props }: ComponentProps<"select">) {
  return (
    <select
      className={cn(fieldClasses, "h-10 appearance-none bg-no-repeat pr-9", className)}
      style={{ backgroundImage: chevron, backgroundPosition: "right 0.75rem center", backgroundSize: "12px 12px", ...style }}
      {...props}
    />
  );
}

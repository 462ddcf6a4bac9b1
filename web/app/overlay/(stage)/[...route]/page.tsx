import { notFound } from "next/navigation";
import { DesktopOverlayPage } from "@/components/overlay/desktop-overlay-page";
import { overlayKindOf, overlayRouteKinds } from "@/lib/overlay-routes";

// One page per overlay route, exported at its own path ("/overlay/chat.html").
export const dynamicParams = false;

export function generateStaticParams() {
  return Object.keys(overlayRouteKinds).map((route) => ({ route: route.split("/") }));
}

export default async function OverlayRoutePage({ params }: { params: Promise<{ route: string[] }> }) {
  const kind = overlayKindOf((await params).route);
  if (!kind) notFound();
  return <DesktopOverlayPage kind={kind} />;
}

import { PendingPage } from "@/components/routing/pending-page";

export default function DesktopStudioPage() {
  return <PendingPage title="Overlay Studio" />;
}

import { PendingPage } from "@/components/routing/pending-page";

export default function DockControlPage() {
  return <PendingPage title="Dock Control" />;
}

import { PendingPage } from "@/components/routing/pending-page";

export default function DesktopDashboardPage() {
  return <PendingPage title="Dashboard" />;
}

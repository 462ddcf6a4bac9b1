import { DesktopDashboardPage } from "@/components/dashboard/desktop-dashboard-page";

export default function DashboardRoute() {
  return <DesktopDashboardPage />;
}

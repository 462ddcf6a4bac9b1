import { DesktopDashboardPage } from "@/components/dashboard/desktop-dashboard-page";

export default function DashboardStudioRoute() {
  return <DesktopDashboardPage />;
}

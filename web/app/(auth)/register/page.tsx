export { default } from "@/components/routing/connector-redirect";

// Option lists of the studio's editors (value, then label).
export interface Option<V extends string = string> {
  value: V;
  label: string;
}

const options = (...pairs: [string, string][]): Option[] => pairs.map(([value, label]) => ({ value, label }));

export const animationInOptions = options(
  ["none", "None"],
  ["fade", "Fade"],
  ["slide-fade", "Slide Fade"],
  ["slide-left", "Slide Left"],
  ["slide-right", "Slide Right"],
  ["pop", "Pop"],
  ["bounce", "Bounce"],
);

export const animationOutOptions = options(
  ["none", "None"],
  ["fade", "Fade"],
  ["slide-fade", "Slide Fade"],
  ["slide-left", "Slide Left"],
  ["slide-right", "Slide Right"],
  ["pop-out", "Pop Out"],
  ["bounce", "Bounce"],
);

export const idleHideAnimationOptions = options(
  ["scatter", "Scatter"],
  ["particle-out", "Particle Out"],
  ["float-away", "Float Away"],
  ["fade-collapse", "Fade Collapse"],
);

export const chatFieldSwitches = options(
  ["username", "Username"],
  ["message", "Message"],
  ["avatar", "Avatar"],
  ["badgeLevelUser", "Level User"],
  ["time", "Time"],
);

export const followerFieldSwitches = chatFieldSwitches.slice(0, 4);
export const joinFieldSwitches = chatFieldSwitches.slice(0, 4);

export const highlightTriggerSwitches = options(
  ["message", "Message"],
  ["like", "Like"],
  ["gift", "Gift"],
  ["follow", "Follow"],
  ["share", "Share"],
);

export const likeAlertConfettiStyleLabels = options(
  ["burst", "Burst"],
  ["rain", "Rain"],
  ["float", "Float"],
  ["supernova", "Supernova"],
  ["scatter", "Scatter"],
  ["meteor", "Meteor"],
);

export const joinAnimationLabels = options(
  ["floating-animation-horizontal", "Floating Animation Horizontal"],
  ["floating-bubble-list", "Floating Bubble (List)"],
  ["slide-right", "Slide Right"],
  ["scatter", "Scatter"],
  ["scatter-multi", "Scatter (List)"],
  ["confetti", "Confetti"],
  ["confetti-multi", "Confetti (List)"],
  ["meteor-shower", "Meteor Shower"],
  ["meteor-shower-multi", "Meteor Shower (List)"],
  ["supernova", "Supernova"],
  ["supernova-multi", "Supernova (List)"],
  ["right-in-right-out", "Right In Right Out"],
  ["left-in-left-out", "Left In Left Out"],
  ["right-in-left-out", "Right In Left Out"],
  ["left-in-right-out", "Left In Right Out"],
  ["slide-up", "Slide Up"],
  ["fade-in", "Fade In"],
  ["rain-effect", "Rain Effect"],
  ["random-flicker-pop", "Random Flicker Pop"],
);

object TPanel
  Caption = 'ก'
  R = 1.0E10s
end
